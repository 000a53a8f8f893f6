// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one state block of the program. Each subsystem declares the fields it owns in its own
// header; State aggregates them. It is plain data: `g = State{}` gives a fresh program.
#include "core/editor_state.hpp"
#include "core/file_state.hpp"
#include "core/frame_state.hpp"
#include "core/help_state.hpp"
#include "core/link_state.hpp"
#include "core/menu_state.hpp"
#include "core/model_state.hpp"
#include "core/screen_state.hpp"
#include "core/setup_state.hpp"
#include "core/test_state.hpp"

struct State {
  FrameState frame;
  ScreenState screen;
  MenuState menus;
  ModelState model;
  EditorState editors;
  LinkState link;
  FileState files;
  SetupState setup;
  TestState test;
  HelpState help;
};

extern State g;
