// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of the command line, with CLI11.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <CLI/CLI.hpp>

#include "cli/channel_csv.hpp"
#include "cli/cli.hpp"
#include "cli/clone.hpp"
#include "cli/differences.hpp"
#include "cli/radio_ops.hpp"
#include "host/shown_text.hpp"
#include "files/data_format.hpp"
#include "core/state.hpp"
#include "host/files.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "print/print.hpp"

// Turns one command line into one exchange with the radio or one conversion of files, and gives
// back the exit status. CLI11 fills a Request, and the one subcommand that was parsed picks the
// function that runs it. That function loads and checks its input files before it reaches for a
// port, so a bad file ends with 2 while the radio is untouched. Images pass between the steps in
// decoded form, and only the load and save helpers know the data file's format. At the end stdout
// is flushed, and a failure there overrides the status.
const std::vector<std::string> cli_commands = {"read", "write",  "verify", "show",
                                               "diff", "export", "import", "clone"};

bool is_cli_command(const std::string& word) {
  for (const std::string& c : cli_commands)
    if (word == c) return true;
  return false;
}

// Why a file of the command line could not be read or written: a FIFO, a device or a link to
// nothing is no file to read or replace.
static const char* file_error(int err) { return err == EINVAL ? "not a plain file" : std::strerror(err); }

// A data file at a host path into image: 0, or 2 after a message.
static int load_file(const std::string& path, uint8_t* image) {
  // One byte more than a data file, so that a longer file gives n > DATA_FILE_SIZE instead of
  // passing for one of the right size.
  uint8_t bytes[DATA_FILE_SIZE + 1];
  int n = host_read_file(path.c_str(), bytes, sizeof bytes);
  if (n < 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", path.c_str(), file_error(errno));
    return 2;
  }
  // What is wrong with it: its size (only the first bytes past a data file's were read), or,
  // at the right size, its contents.
  if (n != DATA_FILE_SIZE) {
    std::fprintf(stderr, "vrc38t: %s: not a data file of this program (%s%d bytes; a data file has %d)\n",
                 path.c_str(), n > DATA_FILE_SIZE ? "more than " : "",
                 n > DATA_FILE_SIZE ? DATA_FILE_SIZE : n, DATA_FILE_SIZE);
    return 2;
  }
  if (decode_data_file(bytes, size_t(n), image) != 0) {
    std::fprintf(stderr, "vrc38t: %s: not a data file of this program (it does not begin with VRC38T)\n",
                 path.c_str());
    return 2;
  }
  return 0;
}

// The counterpart of load_file, with the same statuses: 0, or 2 after a message. The image is
// encoded in full before the file at the path is replaced.
static int save_file(const std::string& path, const uint8_t* image) {
  uint8_t bytes[DATA_FILE_SIZE];
  encode_data_file(image, bytes);
  if (host_replace_file(path.c_str(), bytes, DATA_FILE_SIZE) != 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", path.c_str(), file_error(errno));
    return 2;
  }
  return 0;
}

// The arguments of every subcommand share this one struct, as only one subcommand runs. What a
// field means depends on it: file is the output of read, the CSV of import and the first data file
// of diff. An option that a subcommand does not register keeps its default here. port is for the
// subcommands that reach one radio, ports is for clone.
struct Request {
  std::string file, other, port, out, base;
  std::vector<std::string> ports;
  int first_location = 1;
  bool verify = false, no_verify = false, force = false, no_backup = false;
};

// The radio is read in full before the file is touched, so a failed read returns 1 and leaves an
// existing file as it was. A file that cannot be written returns 2.
static int run_read(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  choose_port(r.port);
  if (read_radio(image, r.verify)) return 1;
  if (save_file(r.file, image)) {
    // The radio's data would be lost with the failed save, so the user is told where the copy is.
    // An empty read_backup means there is no copy to name.
    if (read_backup[0]) std::fprintf(stderr, "vrc38t: what was read is kept in %s\n", read_backup);
    return 2;
  }
  std::printf("read the radio into %s%s\n", r.file.c_str(), r.verify ? " (read twice, the same)" : "");
  return 0;
}

static int run_write(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  if (int e = load_file(r.file, image)) return e;
  choose_port(r.port);
  // The options are negative (no_backup, no_verify) and the parameters positive, hence the two
  // negations: with no options given, the backup and the verify both take place.
  if (write_radio(image, r.force, !r.no_backup, !r.no_verify)) return 1;
  std::printf("%s %s\n", r.no_verify ? "written (not verified):" : "written and verified:", r.file.c_str());
  return 0;
}

// Status 1 stands both for a radio that could not be read and for one that differs; only the
// output tells them apart.
static int run_verify(const Request& r) {
  uint8_t file[IMAGE_SIZE], radio[IMAGE_SIZE];
  if (int e = load_file(r.file, file)) return e;
  choose_port(r.port);
  if (read_radio(radio, false)) return 1;
  // The comparison ends at RADIO_WRITE_END, so bytes of the image from there on cannot make the
  // verify fail. run_diff compares two files up to IMAGE_SIZE instead.
  int n = print_differences(stdout, file, "file", radio, "radio", RADIO_WRITE_END);
  if (n == 0) std::printf("the radio holds %s\n", r.file.c_str());
  return n == 0 ? 0 : 1;
}

// The report's bytes on stdout with plain LF line ends: the printer's CR and FF left out, and
// the data's other control bytes (a destination of ESC c) shown as a trace shows them.
static void put_plain(const char* bytes, int count) {
  for (int i = 0; i < count; i++) {
    char c = bytes[i];
    if (c != '\r' && c != '\f') std::putchar(c == '\n' || c == '\t' ? c : shown_char(uint8_t(c)));
  }
}

// Works on the global state rather than on a local image, because unpack_image and print_edit_data
// take no arguments. The image and the name come first, then the unpacking, then the printing.
static int run_show(const Request& r) {
  if (!r.file.empty()) {
    if (int e = load_file(r.file, g.model.image)) return e;
    // The part after the last slash: "data/a.dat" gives "a.dat". Without a slash rfind returns
    // npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = r.file.substr(r.file.rfind('/') + 1);
    std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "%s", name.c_str());
  } else {
    choose_port(r.port);
    if (read_radio(g.model.image, false)) return 1;
    std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "(the radio)");
  }
  unpack_image();
  // Must be set before print_edit_data runs, so that the report goes to stdout through put_plain.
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

// An output that is the file read would replace it with what was made of it: refused before
// anything is read. 0, or 2 after a message.
static int refuse_output_over_input(const std::string& in, const std::string& out) {
  // An empty out means standard output, which replaces no file.
  if (out.empty() || !host_same_file(in.c_str(), out.c_str())) return 0;
  std::fprintf(stderr, "vrc38t: %s: the output is the file read (%s); give the output another name\n",
               out.c_str(), in.c_str());
  return 2;
}

static int run_export(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  if (int e = refuse_output_over_input(r.file, r.out)) return e;
  if (int e = load_file(r.file, image)) return e;
  std::string csv;
  int n = export_channels(image, csv);
  // Without an output file the CSV itself is the result on stdout, so no summary line follows: it
  // would end up as a row in the data.
  if (r.out.empty()) {
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    return 0;
  }
  if (host_replace_file(r.out.c_str(), csv.data(), int(csv.size())) != 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", r.out.c_str(), file_error(errno));
    return 2;
  }
  std::printf("%d channel%s of %s in %s\n", n, n == 1 ? "" : "s", r.file.c_str(), r.out.c_str());
  return 0;
}

constexpr int CSV_MAX = 4 << 20;       // far more than any channel list
constexpr size_t REFUSALS_SHOWN = 20;  // the rest are counted: a file of other data has thousands

static int run_import(const Request& r) {
  uint8_t base[IMAGE_SIZE], image[IMAGE_SIZE];
  if (int e = refuse_output_over_input(r.file, r.out)) return e;
  if (int e = load_file(r.base, base)) return e;
  // Room for one byte over the limit: a read that fills it shows that the file is larger than
  // CSV_MAX, however large it is.
  std::string csv(CSV_MAX + 1, '\0');
  int n = host_read_file(r.file.c_str(), csv.data(), CSV_MAX + 1);
  if (n < 0) {
    std::fprintf(stderr, "vrc38t: %s: %s\n", r.file.c_str(), file_error(errno));
    return 2;
  }
  if (n > CSV_MAX) {
    std::fprintf(stderr, "vrc38t: %s: larger than a channel list can be (%d bytes at most)\n", r.file.c_str(),
                 CSV_MAX);
    return 2;
  }
  // Cuts off the zero bytes the buffer was filled with, which the CSV reader would otherwise take
  // as text.
  csv.resize(size_t(n));
  std::vector<CsvRefusal> refusals;
  // One refused row is enough to refuse the whole import: save_file is reached only when this
  // returns 0, so an existing output keeps its contents.
  if (import_channels(csv, base, r.first_location, image, refusals) != 0) {
    for (size_t i = 0; i < refusals.size() && i < REFUSALS_SHOWN; i++) {
      const CsvRefusal& f = refusals[i];
      std::string why = shown_text(f.why);  // it may quote the file's fields
      // A line number above 0 points at a row of the CSV; otherwise the refusal is printed without
      // a line.
      if (f.line > 0)
        std::fprintf(stderr, "vrc38t: %s line %d: %s\n", r.file.c_str(), f.line, why.c_str());
      else
        std::fprintf(stderr, "vrc38t: %s: %s\n", r.file.c_str(), why.c_str());
    }
    if (refusals.size() > REFUSALS_SHOWN)
      std::fprintf(stderr, "vrc38t: %s: and %zu more refused (the first %zu are shown)\n", r.file.c_str(),
                   refusals.size() - REFUSALS_SHOWN, REFUSALS_SHOWN);
    std::fprintf(stderr, "vrc38t: nothing written\n");
    return 2;
  }
  if (int e = save_file(r.out, image)) return e;
  int channels = 0;
  // A channel counts as in use when the first byte of its receive frequency is not ERASED; the
  // comparison adds 1 or 0. The count is taken from the finished image, not from the CSV's rows.
  for (int c = 0; c < CHANNEL_COUNT; c++) channels += image[channel_offset(c) + CH_RX_FREQ] != ERASED;
  std::printf("%d channel%s of %s with the rest of %s in %s\n", channels, channels == 1 ? "" : "s",
              r.file.c_str(), r.base.c_str(), r.out.c_str());
  return 0;
}

static int run_clone(const Request& r) {
  uint8_t image[IMAGE_SIZE];
  if (int e = load_file(r.file, image)) return e;
  // Each port is compared with the ones before it. clone_radios starts a process for each port in
  // the list, so a repeated one would put two processes on the same radio.
  for (size_t i = 0; i < r.ports.size(); i++)
    for (size_t j = 0; j < i; j++)
      if (r.ports[i] == r.ports[j]) {
        std::fprintf(stderr, "vrc38t: --port %s is given twice\n", r.ports[i].c_str());
        return 2;
      }
  return clone_radios(image, r.ports, r.force, cli_quiet);
}

// Declares the subcommands, parses the arguments and runs the chosen one. The options write
// straight into r and cli_quiet while app.parse runs, so r has to live as long as app.
static int run_command(const std::vector<std::string>& args) {
  CLI::App app{"VRC-38T on the command line: the radio without the full screen.", "vrc38t"};
  // Exactly one subcommand must be given; none, or a second one, is a parse error. The chain of
  // parsed() tests at the end relies on this.
  app.require_subcommand(1);
  Request r;
  // Several subcommands bind their --port to the same r.port, which works because only one of them
  // is parsed.
  auto port = [&](CLI::App* c) {
    c->add_option("--port", r.port, "COM1, COM2 or a serial device (default: the COM port of the settings)")
        ->type_name("P");
  };
  auto quiet = [&](CLI::App* c) { c->add_flag("--quiet,-q", cli_quiet, "No progress bar"); };
  // A positional's name says what it is (FILE, CSV), so no type name (TEXT) follows it.
  auto positional = [](CLI::App* c, const char* name, std::string& value, const char* what) {
    return c->add_option(name, value, what)->type_name("");
  };
  CLI::App* read = app.add_subcommand("read", "Read the radio into a data file (File > Load opens it)");
  positional(read, "FILE", r.file, "The data file the radio is read into (made or replaced)")->required();
  read->add_flag("--verify", r.verify, "Read twice and compare; blocks that differ are read again");
  port(read);
  quiet(read);
  CLI::App* write =
      app.add_subcommand("write", "Write a data file to the radio, then read it back and compare");
  // ExistingFile turns a missing file into a parse error, so it is reported with the hint to
  // --help. The other subcommands leave a missing file to load_file; both ways end with status 2.
  positional(write, "FILE", r.file, "The data file to write to the radio")
      ->required()
      ->check(CLI::ExistingFile);
  write->add_flag("--no-verify", r.no_verify, "Do not read the radio back");
  write->add_flag("--force", r.force,
                  "Write a radio of another model or destination, or one whose model is not set");
  write->add_flag("--no-backup", r.no_backup, "Do not save the radio's contents first");
  port(write);
  quiet(write);
  CLI::App* verify = app.add_subcommand("verify", "Compare the radio with a data file (exit 0 when equal)");
  positional(verify, "FILE", r.file, "The data file to compare the radio with")->required();
  port(verify);
  quiet(verify);
  CLI::App* show =
      app.add_subcommand("show", "The data of a data file, or of the radio with --port, as text");
  positional(show, "FILE", r.file, "The data file (without it, the radio's data)");
  port(show);
  quiet(show);
  CLI::App* diff = app.add_subcommand("diff", "The differences between two data files (exit 0 when equal)");
  positional(diff, "A", r.file, "The first data file")->required();
  positional(diff, "B", r.other, "The second data file")->required();

  CLI::App* exp =
      app.add_subcommand("export", "The channels of a data file as CSV (spreadsheets, other programmers)");
  positional(exp, "FILE", r.file, "The data file")->required();
  exp->add_option("-o,--output", r.out, "The CSV file to write (default: standard output)")
      ->type_name("OUT.csv");
  CLI::App* imp = app.add_subcommand(
      "import",
      "A data file whose channels are a CSV's rows and whose other data come from a base data file");
  positional(imp, "CSV", r.file, "The channel list (Location 1..15, or from --first-location)")->required();
  imp->add_option("--base", r.base, "The data file the rest comes from (model, options, tuning)")
      ->required()
      ->type_name("FILE");
  imp->add_option("-o,--output", r.out, "The data file to write")->required()->type_name("OUT");
  imp->add_option("--first-location", r.first_location, "The Location of channel 1 (default 1)")
      ->check(CLI::Range(0, 9999))
      ->type_name("N");
  CLI::App* clone = app.add_subcommand(
      "clone", "Write a data file to several radios at once, each with a backup first and a read-back");
  positional(clone, "FILE", r.file, "The data file to write to every radio")->required();
  // Bound to a vector, so repeated --port options add up instead of replacing each other.
  clone->add_option("--port", r.ports, "A radio's port: COM1, COM2 or a serial device (give one for each)")
      ->required()
      ->type_name("P");
  clone->add_flag("--force", r.force, "Write radios of another model, or whose model is not set");
  clone->add_flag("--quiet,-q", cli_quiet, "No table of the radios while they are written");

  // The program's name is args[0], the last element in reverse order, and rend() - 1 leaves it
  // out: {vrc38t, write, a.dat, --force} becomes {--force, a.dat, write}. args must therefore hold
  // at least the name.
  std::vector<std::string> argv(args.rbegin(), args.rend() - 1);  // CLI11 takes them reversed
  // CallForHelp derives from ParseError, so it has to be caught first; otherwise a request for
  // help would be reported as bad usage with status 2.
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
    // True when both are empty or both are given: show takes exactly one source. CLI11 was told of
    // neither as required, so the check is made here.
    if (r.file.empty() == r.port.empty()) {
      std::fprintf(stderr, "vrc38t: show wants a data file, or --port for the radio's data\n");
      return 2;
    }
    return run_show(r);
  }
  if (exp->parsed()) return run_export(r);
  if (imp->parsed()) return run_import(r);
  if (clone->parsed()) return run_clone(r);
  // Only diff is left, since one subcommand must have been parsed.
  return run_diff(r);
}

int cli_main(const std::vector<std::string>& args) {
  int status = run_command(args);
  // Results that never reached stdout (a full disk, a closed stdout) are no success, and no
  // "differences found" either.
  errno = 0;
  // Output may still sit in the buffer, so the flush brings out a failure such as a full disk.
  // ferror also catches a write that failed earlier; errno was cleared after that one, which is
  // why the message has a text for errno 0.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "vrc38t: standard output: %s\n",
               errno ? std::strerror(errno) : "the results could not all be written");
  return 2;
}
