// The subcommands of the command line, with CLI11.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <CLI/CLI.hpp>

#include "cli/cli.hpp"
#include "cli/differences.hpp"
#include "cli/radio_ops.hpp"
#include "files/data_format.hpp"
#include "frame/state.hpp"
#include "host/files.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "print/print.hpp"

const std::vector<std::string> cli_commands = {"read", "write", "verify", "show", "diff"};

bool is_cli_command(const std::string& word) {
  for (const std::string& c : cli_commands)
    if (word == c) return true;
  return false;
}

// A data file at a host path into image: 0, or 2 after a message.
static int load_file(const std::string& path, uint8_t* image) {
  uint8_t bytes[DATA_FILE_SIZE + 1];
  int n = host_read_file(path.c_str(), bytes, sizeof bytes);
  if (n < 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
  }
  if (n != DATA_FILE_SIZE || decode_data_file(bytes, size_t(n), image) != 0) {
    std::fprintf(stderr, "vrc38t: %s: not a data file of this program (%d bytes; a data file has %d)\n",
                 path.c_str(), n, DATA_FILE_SIZE);
    return 2;
  }
  return 0;
}

static int save_file(const std::string& path, const uint8_t* image) {
  uint8_t bytes[DATA_FILE_SIZE];
  encode_data_file(image, bytes);
  if (host_replace_file(path.c_str(), bytes, DATA_FILE_SIZE) != 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
  }
  return 0;
}

struct Request {
  std::string file, other, port;
  bool verify = false, no_verify = false, force = false, no_backup = false;
};

static int run_read(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  if (choose_port(r.port) || read_radio(image, r.verify)) return 1;
  if (save_file(r.file, image)) return 2;
  std::printf("read the radio into %s%s\n", r.file.c_str(), r.verify ? " (read twice, the same)" : "");
  return 0;
}

static int run_write(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  if (int e = load_file(r.file, image)) return e;
  if (choose_port(r.port) || write_radio(image, r.force, !r.no_backup, !r.no_verify)) return 1;
  std::printf("%s %s\n", r.no_verify ? "written (not verified):" : "written and verified:", r.file.c_str());
  return 0;
}

static int run_verify(const Request& r) {
  uint8_t file[IMAGE_SIZE], radio[IMAGE_SIZE];
  if (int e = load_file(r.file, file)) return e;
  if (choose_port(r.port) || read_radio(radio, false)) return 1;
  int n = print_differences(stdout, file, "file", radio, "radio", RADIO_WRITE_END);
  if (n == 0) std::printf("the radio holds %s\n", r.file.c_str());
  return n == 0 ? 0 : 1;
}

// The report's bytes on stdout with plain LF line ends: the printer's CR and FF left out.
static void put_plain(const char* bytes, int count) {
  for (int i = 0; i < count; i++)
    if (bytes[i] != '\r' && bytes[i] != '\f') std::putchar(bytes[i]);
}

static int run_show(const Request& r) {
  if (!r.file.empty()) {
    if (int e = load_file(r.file, g.model.image)) return e;
    std::string name = r.file.substr(r.file.rfind('/') + 1);
    std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "%s", name.c_str());
  } else if (choose_port(r.port) || read_radio(g.model.image, false)) {
    return 1;
  } else {
    std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "(the radio)");
  }
  unpack_image();
  report_put = put_plain;
  print_edit_data();
  return 0;
}

static int run_diff(const Request& r) {
  uint8_t a[IMAGE_SIZE], b[IMAGE_SIZE];
  if (int e = load_file(r.file, a)) return e;
  if (int e = load_file(r.other, b)) return e;
  int n = print_differences(stdout, a, r.file.c_str(), b, r.other.c_str(), IMAGE_SIZE);
  return n == 0 ? 0 : 1;
}

int cli_main(const std::vector<std::string>& args) {
  CLI::App app{"VRC-38T on the command line: the radio without the full screen.", "vrc38t"};
  app.require_subcommand(1);
  Request r;
  auto port = [&](CLI::App* c) {
    c->add_option("--port", r.port, "COM1, COM2 or a serial device (default: the COM port of the settings)")
        ->type_name("P");
  };
  auto quiet = [&](CLI::App* c) { c->add_flag("--quiet,-q", cli_quiet, "No progress bar"); };
  CLI::App* read = app.add_subcommand("read", "Read the radio into a data file (File > Load opens it)");
  read->add_option("FILE", r.file, "The data file to write")->required();
  read->add_flag("--verify", r.verify, "Read twice and compare; blocks that differ are read again");
  port(read);
  quiet(read);
  CLI::App* write =
      app.add_subcommand("write", "Write a data file to the radio, then read it back and compare");
  write->add_option("FILE", r.file, "The data file to write to the radio")
      ->required()
      ->check(CLI::ExistingFile);
  write->add_flag("--no-verify", r.no_verify, "Do not read the radio back");
  write->add_flag("--force", r.force, "Write a radio of another model, or one whose model is not set");
  write->add_flag("--no-backup", r.no_backup, "Do not save the radio's contents first");
  port(write);
  quiet(write);
  CLI::App* verify = app.add_subcommand("verify", "Compare the radio with a data file (exit 0 when equal)");
  verify->add_option("FILE", r.file, "The data file")->required();
  port(verify);
  quiet(verify);
  CLI::App* show =
      app.add_subcommand("show", "The data of a data file, or of the radio with --port, as text");
  show->add_option("FILE", r.file, "The data file");
  port(show);
  quiet(show);
  CLI::App* diff = app.add_subcommand("diff", "The differences between two data files (exit 0 when equal)");
  diff->add_option("A", r.file, "The first data file")->required();
  diff->add_option("B", r.other, "The second data file")->required();

  std::vector<std::string> argv(args.rbegin(), args.rend() - 1);  // CLI11 takes them reversed
  try {
    app.parse(argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "vrc38t: %s (vrc38t %s --help)\n", e.what(), args.size() > 1 ? args[1].c_str() : "");
    return 2;
  }
  if (read->parsed()) return run_read(r);
  if (write->parsed()) return run_write(r);
  if (verify->parsed()) return run_verify(r);
  if (show->parsed()) {
    if (r.file.empty() == r.port.empty()) {
      std::fprintf(stderr, "vrc38t: show wants a data file, or --port for the radio's data\n");
      return 2;
    }
    return run_show(r);
  }
  return run_diff(r);
}
