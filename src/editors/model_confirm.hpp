// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Model Confirm dialog: the model and destination of the edit data; in the extended edit
// mode the user may change them, which clears all data once confirmed.
void run_model_confirm();
