#pragma once
// The one state block of the program. Each subsystem declares the fields it owns in its own
// header; State aggregates them. It is plain data: `g = State{}` gives a fresh program.
#include "editors/editor_state.hpp"
#include "files/file_state.hpp"
#include "frame/frame_state.hpp"
#include "help/help_state.hpp"
#include "link/link_state.hpp"
#include "menus/menu_state.hpp"
#include "model/model_state.hpp"
#include "screen/screen_state.hpp"
#include "setup/setup_state.hpp"
#include "testmode/test_state.hpp"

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
