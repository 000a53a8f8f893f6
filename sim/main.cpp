// SPDX-License-Identifier: GPL-3.0-or-later
// ht880-sim: a simulated HT-880 radio on a pseudo-terminal or a serial device.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <CLI/CLI.hpp>

#include "radio_sim.hpp"
#include "serve.hpp"

// --model: the short name of a row of the table of radio models, of no model type, or "blank".
static std::vector<std::string> model_names() {
  // The names that the check on --model accepts. model_named() turns the same names back into a
  // SimModel, so a name added here needs a case there too.
  std::vector<std::string> names;
  for (const RadioModel& m : radio_models) names.push_back(m.short_name);
  names.push_back(no_model.short_name);
  names.push_back("blank");
  return names;
}

// A table row's number is its SimModel value, so the index is cast directly. An empty name, as
// when --model is not given, matches nothing and ends as SIM_UHF.
static SimModel model_named(const std::string& name) {
  for (int i = 0; i < RADIO_MODEL_COUNT; i++)
    if (name == radio_models[i].short_name) return SimModel(i);
  if (name == no_model.short_name) return SIM_NONE;
  return name == "blank" ? SIM_BLANK : SIM_UHF;
}

// Lock-free, so the signal handler may set it.
static std::atomic<bool> stop_requested = false;
// The handler does nothing but set the flag. serve_line() gets its address, and the closing steps
// at the end of main() run after that call returns.
static void on_signal(int) { stop_requested = true; }

int main(int argc, char** argv) {
  CLI::App app{"A simulated HT-880 radio on its programming cable", "ht880-sim"};
  bool pty = false;
  std::string device, eeprom, model, destination;
  unsigned latency_ms = 0, erase_ms = 1000, slow_ms = 0;
  long long silent_after = -1, hang_up_after = -1;
  std::string wrong_byte;
  bool report = false;
  std::string report_file;
  app.add_flag("--pty", pty, "serve on a new pseudo-terminal and print its path");
  app.add_option("DEVICE", device, "serve on this serial device")->type_name("");
  app.add_option("--eeprom", eeprom, "the radio's EEPROM: loaded if it exists, saved on every change")
      ->type_name("FILE");
  app.add_option("--model", model, "the radio's model code")
      ->type_name("MODEL")
      ->check(CLI::IsMember(model_names()));
  // For CLI11 an empty string from a check means the value is good; other text is the error
  // message. sim_set_destination() stores two characters, hence the exact length.
  app.add_option("--destination", destination, "the destination code (two characters)")
      ->type_name("XX")
      ->check([](const std::string& v) { return v.size() == 2 ? "" : "two characters"; });
  app.add_option("--latency", latency_ms, "milliseconds from a request to its answer")->type_name("MS");
  app.add_option("--erase-ms", erase_ms, "how long clearing the EEPROM takes")->type_name("MS");
  app.add_option("--slow-ms", slow_ms,
                 "milliseconds the answers to the maker word and to the tuning key pair take")
      ->type_name("MS");
  app.add_option("--silent-after", silent_after, "fall silent after this many answer bytes")->type_name("N");
  app.add_option("--wrong-byte", wrong_byte, "answer byte N (from 0) goes out as VALUE")
      ->type_name("N:VALUE");
  app.add_option("--hang-up-after", hang_up_after,
                 "after this many answer bytes, close the line and end, as a pulled cable")
      ->type_name("N");
  app.add_flag("--report", report,
               "on stderr, the bytes and duration of each program's session and what the radio does in "
               "its test state");
  app.add_option("--report-file", report_file, "the report, appended to this file instead of stderr")
      ->type_name("FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit() prints the help or the error and returns 0 for help. Its various error codes are
    // folded into 2, the status for a wrong command line.
    return app.exit(e) == 0 ? 0 : 2;  // --help, or a wrong command line
  }
  // True when both are given (true == true) and when neither is (false == false), so exactly one
  // of them gets past here.
  if (pty == !device.empty()) {
    std::fprintf(stderr, "ht880-sim: give either --pty or a device\n");
    return 2;
  }

  static Sim sim;
  SimModel start = model_named(model);  // a radio of the UHF model when none is asked for
  // This has to come before the loading and the settings below, because sim_init() clears the
  // whole Sim.
  sim_init(sim, start);
  if (!eeprom.empty()) {
    if (sim_load(sim, eeprom.c_str()) == 0) {
      // Without --model a loaded image keeps the model code it holds. With it, the code in the
      // image is overwritten, and "blank" erases the loaded contents altogether.
      if (!model.empty()) sim_set_model(sim, start);
    } else if (errno == EINVAL) {
      // A file of another size, often a data file of vrc38t (a header before the 1024 bytes).
      std::fprintf(stderr, "ht880-sim: %s: not an EEPROM image (an EEPROM file holds exactly %d bytes)\n",
                   eeprom.c_str(), SIM_EEPROM_SIZE);
      // ENOENT is the one failure that is let through: the radio then starts with the EEPROM
      // sim_init() made.
      return 1;
    } else if (errno != ENOENT) {
      std::fprintf(stderr, "ht880-sim: %s: %s\n", eeprom.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // Set after the image and the model, so that it replaces the destination code either of them
  // left.
  if (!destination.empty()) sim_set_destination(sim, destination.c_str());
  sim.latency_us = latency_ms * 1000;
  sim.erase_us = erase_ms * 1000;
  sim.slow_us = slow_ms * 1000;
  sim.silent_after = silent_after;
  sim.hang_up_after = hang_up_after;
  if (!wrong_byte.empty()) {
    unsigned long long at;
    int value;
    // %i also takes hexadecimal and octal: "3:0x15" makes answer byte 3, the fourth, go out as 21.
    // A text without the colon gives fewer than two conversions and is refused.
    if (std::sscanf(wrong_byte.c_str(), "%llu:%i", &at, &value) != 2 || value < 0 || value > 255) {
      std::fprintf(stderr, "ht880-sim: --wrong-byte wants N:VALUE\n");
      return 2;
    }
    sim.wrong_at = (long long)at;
    sim.wrong_value = uint8_t(value);
  }

  std::FILE* report_to = report ? stderr : nullptr;
  if (!report_file.empty()) {
    // With both report options the file wins and nothing of the report goes to stderr.
    report_to = std::fopen(report_file.c_str(), "a");
    if (!report_to) {
      std::fprintf(stderr, "ht880-sim: %s: %s\n", report_file.c_str(), std::strerror(errno));
      return 1;
    }
  }

  char path[256];
  SimLine line;
  // The line is opened after the options, the image and the report file have been dealt with, so
  // none of their error returns has a line to close. path is printed for a pseudo-terminal alone.
  if ((pty ? open_pty_line(line, path, sizeof path) : open_device_line(line, device.c_str())) != 0) {
    std::fprintf(stderr, "ht880-sim: %s: %s\n", pty ? "pseudo-terminal" : device.c_str(),
                 std::strerror(errno));
    return 1;
  }
  if (pty) {
    std::printf("%s\n", path);
    // Standard output to a pipe is buffered in full, so without the flush a script waiting for the
    // path would not see it while the simulator runs.
    std::fflush(stdout);
  }
#ifdef _WIN32
  for (int sig : {SIGINT, SIGTERM}) std::signal(sig, on_signal);  // Ctrl+C and Ctrl+Break
#else
  // sa_flags stays 0, without SA_RESTART, so a signal interrupts a blocking wait with EINTR
  // instead of having it resumed.
  struct sigaction action = {};
  action.sa_handler = on_signal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE and does not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef __linux__
  // The value is in nanoseconds. Linux's usual slack of 50 us would be added to the waits between
  // bytes.
  prctl(PR_SET_TIMERSLACK, 1);  // answers leave on time, to the microsecond
#endif
  int result = serve_line(sim, line, eeprom.empty() ? nullptr : eeprom.c_str(), report_to, &stop_requested);
  if (report_to && report_to != stderr) std::fclose(report_to);
  close_line(line);
  return result == 0 ? 0 : 1;
}
