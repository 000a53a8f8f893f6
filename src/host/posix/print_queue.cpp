// SPDX-License-Identifier: GPL-3.0-or-later
// Printer destinations: CUPS queues through libcups, and files.
#include "host/posix/print_queue.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <cups/cups.h>

#include "host/files.hpp"

constexpr int CONNECT_TIMEOUT_MS = 1000;  // a server that is there answers at once
constexpr double REQUEST_TIMEOUT_S = 10;  // one request to a server that stopped answering
constexpr int POLL_INTERVAL_MS = 100;     // between two looks at a job's state

static const char CUPS_DEFAULT[] = "cups";
static const char CUPS_PREFIX[] = "cups:";
static const char FILE_PREFIX[] = "file:";

static bool starts_with(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

static long long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Files.

static bool file_ready(const char* path) {
  int fd = host_open_append(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A reader that stops taking the job (a FIFO's, a printer device that is off line) fails it
// once it has taken nothing for deadline_ms.
static int file_print(const char* path, const char* bytes, size_t count, int deadline_ms) {
  int fd = host_open_append(path);
  if (fd < 0) return -1;
  bool sent = true;
  while (sent && count > 0) {
    int chunk = count > size_t(INT_MAX) ? INT_MAX : int(count);
    int n = host_append(fd, bytes, chunk, deadline_ms);
    sent = n == chunk;
    bytes += chunk;
    count -= size_t(chunk);
  }
  return host_close_append(fd) == 0 && sent ? 0 : -1;
}

// CUPS.

// A connection to the CUPS server libcups names (CUPS_SERVER, client.conf, else the local one).
static http_t* cups_connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              CONNECT_TIMEOUT_MS, nullptr);
  if (http) httpSetTimeout(http, REQUEST_TIMEOUT_S, nullptr, nullptr);
  return http;
}

// The queue a destination names; false when it names none (no default destination).
static bool queue_name(http_t* http, const char* destination, char* name, size_t size) {
  const char* queue = std::strcmp(destination, CUPS_DEFAULT) == 0 ? cupsGetDefault2(http)
                                                                  : destination + sizeof CUPS_PREFIX - 1;
  if (!queue || !queue[0]) return false;
  size_t n = std::strcspn(queue, "/");  // a default may name an instance: NAME/INSTANCE
  if (n >= size) return false;
  std::memcpy(name, queue, n);
  name[n] = 0;
  return n > 0;
}

static ipp_t* queue_request(ipp_op_t op, const char* name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name);
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

static bool answered(ipp_t* response) {
  return response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
}

static bool queue_ready(http_t* http, const char* name) {
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
  ipp_t* request = queue_request(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  bool ready = false;
  if (answered(response)) {
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ready =
        state && accepting && ippGetInteger(state, 0) != IPP_PSTATE_STOPPED && ippGetBoolean(accepting, 0);
  }
  ippDelete(response);
  return ready;
}

// The job's state (IPP_JSTATE_*), 0 when the server does not say.
static int job_state(http_t* http, const char* name, int job) {
  ipp_t* request = queue_request(IPP_OP_GET_JOB_ATTRIBUTES, name);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = cupsDoRequest(http, request, "/");
  int state = 0;
  if (answered(response)) {
    ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    if (attr) state = ippGetInteger(attr, 0);
  }
  ippDelete(response);
  return state;
}

// Waits until the job has ended, stopped or taken too long: its last state seen.
static int wait_for_job(http_t* http, const char* name, int job, int deadline_ms) {
  long long deadline = now_ms() + deadline_ms;
  for (;;) {
    int state = job_state(http, name, job);
    if (state == 0 || state >= IPP_JSTATE_STOPPED || now_ms() >= deadline) return state;
    poll(nullptr, 0, POLL_INTERVAL_MS);
  }
}

// Cancels a job over a connection of its own (the job's may be broken).
static void cancel_job(const char* name, int job) {
  http_t* http = cups_connect();
  if (!http) return;
  cupsCancelJob2(http, name, job, 0);
  httpClose(http);
}

static int queue_print(http_t* http, const char* name, const char* bytes, size_t count, int deadline_ms) {
  int job = cupsCreateJob(http, name, "VRC-38T", 0, nullptr);
  if (job == 0) return -1;
  if (cupsStartDocument(http, name, job, "report", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    cancel_job(name, job);
    return -1;
  }
  bool sent = cupsWriteRequestData(http, bytes, count) == HTTP_STATUS_CONTINUE;
  bool taken = cupsFinishDocument(http, name) <= IPP_STATUS_OK_CONFLICTING;
  int state = sent && taken ? wait_for_job(http, name, job, deadline_ms) : 0;
  if (state == IPP_JSTATE_COMPLETED) return 0;
  if (state < IPP_JSTATE_CANCELED) cancel_job(name, job);
  return -1;
}

// Connects and finds the queue; nullptr when there is no server or no such destination.
static http_t* cups_open(const char* destination, char* name, size_t size) {
  http_t* http = cups_connect();
  if (http && !queue_name(http, destination, name, size)) {
    httpClose(http);
    return nullptr;
  }
  return http;
}

static bool is_cups(const char* destination) {
  return std::strcmp(destination, CUPS_DEFAULT) == 0 ||
         (starts_with(destination, CUPS_PREFIX) && destination[5]);
}

static bool is_file(const char* destination) {
  return starts_with(destination, FILE_PREFIX) && destination[5];
}

bool destination_ready(const char* destination) {
  if (is_file(destination)) return file_ready(destination + sizeof FILE_PREFIX - 1);
  if (!is_cups(destination)) return false;
  char name[256];
  http_t* http = cups_open(destination, name, sizeof name);
  if (!http) return false;
  bool ready = queue_ready(http, name);
  httpClose(http);
  return ready;
}

int destination_print(const char* destination, const char* bytes, size_t count, void (*waiting)(),
                      int deadline_ms) {
  if (waiting) waiting();
  if (is_file(destination))
    return file_print(destination + sizeof FILE_PREFIX - 1, bytes, count, deadline_ms);
  if (!is_cups(destination)) return -1;
  char name[256];
  http_t* http = cups_open(destination, name, sizeof name);
  if (!http) return -1;
  int result = queue_print(http, name, bytes, count, deadline_ms);
  httpClose(http);
  return result;
}
