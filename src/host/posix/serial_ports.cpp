// SPDX-License-Identifier: GPL-3.0-or-later
// The serial ports of the machine as libserialport finds them, for --list-ports: each with its
// stable name, its USB identity and whether this user may open it; then the USB serial adapters
// that have no serial device, which another program holds.
#include <dirent.h>
#include <libserialport.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/serial.hpp"

// The stable name of a device: the link in /dev/serial/by-id that leads to it, "" when none does.
// Told by the file the link leads to, not by the link's text.
static std::string stable_name(const char* device) {
  static const char by_id[] = "/dev/serial/by-id";
  struct stat target;
  if (stat(device, &target) != 0) return "";
  DIR* dir = opendir(by_id);
  if (!dir) return "";
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string link = std::string(by_id) + "/" + e->d_name;
    struct stat st;
    if (stat(link.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino &&
        (found.empty() || link < found))
      found = link;
  }
  closedir(dir);
  return found;
}

// A sysfs attribute without its line end, "" when it cannot be read.
static std::string sysfs_text(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return "";
  char line[256] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = 0;
  std::fclose(f);
  line[std::strcspn(line, "\r\n")] = 0;
  return line;
}

// One port's line; a second line when this user may not open it, with why and the fix.
static void print_port(FILE* out, sp_port* port) {
  const char* device = sp_get_port_name(port);
  std::fprintf(out, "%s", device);
  std::string id = stable_name(device);
  if (!id.empty()) std::fprintf(out, "  %s", id.c_str());
  const char* description = sp_get_port_description(port);
  enum sp_transport transport = sp_get_port_transport(port);
  if (transport == SP_TRANSPORT_USB) {
    int vid = 0, pid = 0;
    sp_get_port_usb_vid_pid(port, &vid, &pid);
    std::fprintf(out, "  USB %04x:%04x", vid, pid);
  } else if (transport == SP_TRANSPORT_BLUETOOTH) {
    std::fprintf(out, "  Bluetooth");
  }
  const char* base = std::strrchr(device, '/');
  if (description && *description && std::strcmp(description, base ? base + 1 : device) != 0)
    std::fprintf(out, "  %s", description);
  const char* maker = transport == SP_TRANSPORT_USB ? sp_get_port_usb_manufacturer(port) : nullptr;
  if (maker && *maker && (!description || !std::strstr(description, maker)))
    std::fprintf(out, " (%s)", maker);
  if (access(device, R_OK | W_OK) == 0) {
    std::fprintf(out, "  read/write ok\n");
    return;
  }
  int error = errno;
  char why[200], fix[200];
  serial_open_reason(device, error, why, sizeof why);
  serial_open_fix(device, error, fix, sizeof fix);
  std::fprintf(out, "  no read/write access\n    %s%s%s\n", why, fix[0] ? ": " : "", fix);
}

// USB serial bridges that cables are made with, and the kernel driver of each.
struct Bridge {
  int vid, pid;
  const char* chip;
  const char* driver;
};
static const Bridge bridges[] = {
    {0x0403, 0x6001, "FTDI FT232R", "ftdi_sio"},       {0x0403, 0x6010, "FTDI FT2232", "ftdi_sio"},
    {0x0403, 0x6011, "FTDI FT4232", "ftdi_sio"},       {0x0403, 0x6014, "FTDI FT232H", "ftdi_sio"},
    {0x0403, 0x6015, "FTDI FT-X", "ftdi_sio"},         {0x067b, 0x2303, "Prolific PL2303", "pl2303"},
    {0x067b, 0x23a3, "Prolific PL2303GC", "pl2303"},   {0x10c4, 0xea60, "Silicon Labs CP210x", "cp210x"},
    {0x10c4, 0xea70, "Silicon Labs CP2105", "cp210x"}, {0x1a86, 0x7523, "QinHeng CH340", "ch341"},
    {0x1a86, 0x5523, "QinHeng CH341", "ch341"},
};

// The driver bound to the first interface of a USB device that has one, "" for none.
static std::string interface_driver(const std::string& devices, const std::string& name) {
  DIR* dir = opendir(devices.c_str());
  if (!dir) return "";
  std::string driver;
  while (dirent* e = readdir(dir)) {
    if (std::strncmp(e->d_name, name.c_str(), name.size()) != 0 || e->d_name[name.size()] != ':') continue;
    char link[512];
    ssize_t n = readlink((devices + "/" + e->d_name + "/driver").c_str(), link, sizeof link - 1);
    if (n <= 0) continue;
    link[n] = 0;
    const char* base = std::strrchr(link, '/');
    driver = base ? base + 1 : link;
    break;
  }
  closedir(dir);
  return driver;
}

// The known bridges on the USB bus that no listed port belongs to: a hint each, with the fix.
static void print_bridges_without_port(FILE* out, sp_port** ports) {
  static const char devices[] = "/sys/bus/usb/devices";
  DIR* dir = opendir(devices);
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.' && !std::strchr(e->d_name, ':')) names.push_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string at = std::string(devices) + "/" + name + "/";
    int vid = int(std::strtol(sysfs_text(at + "idVendor").c_str(), nullptr, 16));
    int pid = int(std::strtol(sysfs_text(at + "idProduct").c_str(), nullptr, 16));
    const Bridge* bridge = nullptr;
    for (const Bridge& b : bridges) {
      if (b.vid == vid && b.pid == pid) bridge = &b;
    }
    if (!bridge) continue;
    int bus = std::atoi(sysfs_text(at + "busnum").c_str()),
        address = std::atoi(sysfs_text(at + "devnum").c_str());
    bool has_port = false;
    for (int i = 0; ports && ports[i]; i++) {
      int port_bus, port_address;
      if (sp_get_port_usb_bus_address(ports[i], &port_bus, &port_address) == SP_OK && port_bus == bus &&
          port_address == address)
        has_port = true;
    }
    if (has_port) continue;
    std::string driver = interface_driver(devices, name);
    std::fprintf(out, "USB %04x:%04x  %s serial adapter on bus %d device %d has no serial device: ", vid, pid,
                 bridge->chip, bus, address);
    if (driver == "usbfs" || driver.empty()) {
      // A program that claims the adapter takes it from its driver (usbfs while it holds it).
      std::fprintf(out, "%s\n",
                   driver.empty() ? "no driver has it (another program may have taken it)"
                                  : "another program holds it");
      std::fprintf(
          out,
          "    a braille display service (brltty) is the usual one: sudo apt remove brltty, then plug "
          "the cable in again\n");
    } else {
      std::fprintf(out, "the driver %s has it, not %s\n", driver.c_str(), bridge->driver);
    }
  }
}

int list_serial_ports(FILE* out) {
  sp_port** list;
  if (sp_list_ports(&list) != SP_OK) {
    std::fprintf(out, "No serial ports could be listed.\n");
    return 0;
  }
  int n = 0;
  while (list[n]) n++;
  std::sort(list, list + n,
            [](sp_port* a, sp_port* b) { return std::strcmp(sp_get_port_name(a), sp_get_port_name(b)) < 0; });
  bool stable = false;
  for (int i = 0; i < n; i++) {
    print_port(out, list[i]);
    stable = stable || !stable_name(sp_get_port_name(list[i])).empty();
  }
  if (n == 0) std::fprintf(out, "No serial ports found.\n");
  print_bridges_without_port(out, list);
  if (stable)
    std::fprintf(out,
                 "Set com1 to the /dev/serial/by-id/ name, so the radio keeps its port when the cable is "
                 "plugged in again.\n");
  sp_free_port_list(list);
  return n;
}
