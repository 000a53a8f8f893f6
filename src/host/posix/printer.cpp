// SPDX-License-Identifier: GPL-3.0-or-later
// The printer of the host layer: the job is gathered in memory and sent to the configured
// destination when it ends.
#include "host/printer.hpp"

#include <string>

#include "host/frontend.hpp"
#include "host/posix/print_queue.hpp"

static std::string destination = "cups";
static std::string job;

void set_printer_destination(const char* d) { destination = d; }

bool printer_ready() { return destination_ready(destination.c_str()); }

void printer_put(const char* bytes, int count) {
  if (count > 0) job.append(bytes, size_t(count));
}

int printer_end_job() {
  std::string bytes;
  bytes.swap(job);
  if (bytes.empty()) return 0;
  // What the program shows meanwhile ("Please wait for printing") is on the screen while it waits.
  return destination_print(destination.c_str(), bytes.data(), bytes.size(), frontend_show_page);
}
