// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host layer: the only code that knows the operating system. The subsystems reach the
// machine only through these calls; the host never calls them back.
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/equipment.hpp"
#include "host/files.hpp"
#include "host/keyboard.hpp"
#include "host/process.hpp"
#include "host/serial.hpp"
#include "host/shell.hpp"
#include "host/speaker.hpp"
#include "host/video.hpp"
