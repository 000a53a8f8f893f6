// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private CUPS server for the printing tests: cupsd with its own configuration, spool and
// socket under a temporary directory, and these queues (their PPD passes jobs through unchanged
// with the gziptoany filter):
//   pass       the default destination; prints to the file device_file("pass")
//   stopped    stopped
//   rejecting  does not accept jobs
//   abort      its backend fails, and the server aborts the job
// Clients reach it with CUPS_SERVER set to socket. Header only: the unit tests and the end-to-end
// tests both use it.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace private_cups {

inline const char* const CUPSD = "/usr/sbin/cupsd";
inline const char* const GZIPTOANY = "/usr/lib/cups/filter/gziptoany";
inline const char* const CUPS_EXEC = "/usr/lib/cups/daemon/cups-exec";

// Why a private cupsd cannot run on this machine, "" when it can: not installed, or (as root,
// where cupsd runs the filters as lp) no user or group lp, as in a minimal container.
inline std::string cannot_run() {
  if (access(CUPSD, X_OK) != 0) return std::string(CUPSD) + " is not installed";
  if (geteuid() == 0 && (!getpwnam("lp") || !getgrnam("lp")))
    return "cupsd runs its filters as the user lp, which this machine lacks";
  return "";
}

// A minimal PPD whose one filter hands raw jobs on unchanged.
inline const char* const PASS_PPD =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"PASS.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Pass)\"\n"
    "*ModelName: \"Pass through\"\n"
    "*ShortNickName: \"Pass through\"\n"
    "*NickName: \"Pass through\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*TTRasterizer: Type42\n"
    "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

inline void write_text(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Server {
  std::string dir, socket;
  pid_t pid = -1;

  Server() = default;
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server() { stop(); }

  std::string device_file(const char* queue) const { return dir + "/out/" + queue + ".prn"; }
  std::string log() const { return read_text(dir + "/log/error_log") + read_text(dir + "/log/cupsd.out"); }

  // Writes the configuration and starts cupsd; "" once it answers on its socket, else what
  // went wrong.
  std::string start() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "vrc38t-cups-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "mkdtemp failed";
    dir = tmpl;
    socket = dir + "/cups.sock";
    // As root cupsd runs the filters as lp, which must reach the spool through this directory.
    chmod(dir.c_str(), 0755);
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "ppd", "out", "bin", "bin/filter",
                          "bin/daemon", "bin/backend"})
      fs::create_directories(dir + "/" + d);
    std::error_code ec;
    fs::create_symlink(GZIPTOANY, dir + "/bin/filter/gziptoany", ec);
    fs::create_symlink(CUPS_EXEC, dir + "/bin/daemon/cups-exec", ec);
    // The backend of the queue "abort": reads the job and fails.
    write_text(dir + "/bin/backend/fail", "#!/bin/sh\n[ $# -eq 0 ] && exit 0\ncat >/dev/null\nexit 1\n",
               0755);

    bool root = geteuid() == 0;
    write_text(dir + "/cups-files.conf", "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nTempDir " +
                                             dir + "/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir +
                                             "/state\nErrorLog " + dir + "/log/error_log\nAccessLog " + dir +
                                             "/log/access_log\nPageLog " + dir + "/log/page_log\nServerBin " +
                                             dir + "/bin\nDataDir /usr/share/cups\nFileDevice Yes\n" +
                                             (root ? "User lp\nGroup lp\nSystemGroup root\n" : ""));
    write_text(dir + "/cupsd.conf",
               "Listen " + socket +
                   "\nLogLevel warn\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                   "</Policy>\n");
    write_text(dir + "/printers.conf",
               "<DefaultPrinter pass>\nState Idle\nAccepting Yes\nDeviceURI file:" + device_file("pass") +
                   "\nErrorPolicy abort-job\n</DefaultPrinter>\n"
                   "<Printer stopped>\nState Stopped\nAccepting Yes\nDeviceURI file:" +
                   device_file("stopped") +
                   "\n</Printer>\n"
                   "<Printer rejecting>\nState Idle\nAccepting No\nDeviceURI file:" +
                   device_file("rejecting") +
                   "\n</Printer>\n"
                   "<Printer abort>\nState Idle\nAccepting Yes\nDeviceURI fail:/\nErrorPolicy abort-job\n"
                   "</Printer>\n",
               0600);
    for (const char* q : {"pass", "stopped", "rejecting", "abort"})
      write_text(dir + "/ppd/" + q + ".ppd", PASS_PPD);

    std::string conf = dir + "/cupsd.conf", files = dir + "/cups-files.conf", out = dir + "/log/cupsd.out";
    pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
      int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      execl(CUPSD, CUPSD, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return "cupsd ended at start:\n" + log();
      }
      if (answers()) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "cupsd did not answer on " + socket + ":\n" + log();
  }

  bool answers() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      bool ended = false;
      for (int i = 0; i < 1000 && !ended; i++) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      pid = -1;
    }
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
      dir.clear();
    }
  }
};

}  // namespace private_cups
