// SPDX-License-Identifier: GPL-3.0-or-later
// The COM ports of the machine for --list-ports: the ports the registry's SERIALCOMM map holds,
// each with the name and USB identity SetupAPI gives its device, and whether it can be opened now.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "host/serial.hpp"
#include "host/win32/win32.hpp"

#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

// Prints the serial ports and returns how many there are. list_serial_ports passes one vector
// through the steps: registry_ports creates the entries, add_device_names fills in what SetupAPI
// knows of them, and port_order sorts them. The registry alone decides which ports appear; a
// device that matches no entry is passed over. Each port is opened briefly while its line is
// printed, and a failure is put into words by serial_open_reason and serial_open_fix. A vid of -1
// means that no USB identity was found.
struct ComPort {
  std::string name;      // COM3
  std::string friendly;  // "USB Serial Port (COM3)", "" when SetupAPI does not know the port
  int vid = -1, pid = -1;
};

// The port names of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, one value each.
static std::vector<ComPort> registry_ports() {
  std::vector<ComPort> ports;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD i = 0;; i++) {
    wchar_t name[256], data[256];
    // The call overwrites both lengths with what it stored, so they are set anew for each value.
    // name_len counts characters, data_len bytes.
    DWORD name_len = 256, data_len = sizeof data, type;
    LONG r = RegEnumValueW(key, i, name, &name_len, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_len);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS || type != REG_SZ) continue;
    // A registry string may come without its terminator. "COM3" stored without one is 8 bytes, so
    // the zero goes to index 4; the limit of 255 keeps it inside the array when the data fills all
    // of it.
    data[std::min<size_t>(data_len / sizeof(wchar_t), 255)] = 0;
    ports.push_back(ComPort{narrow(data)});
  }
  RegCloseKey(key);
  return ports;
}

// "VID_0403&PID_6001" in a hardware id: the USB identity.
static void usb_identity(const std::wstring& ids, ComPort& port) {
  // Both parts must be there, or the port keeps -1 for both. wcstol stops at the first character
  // that is no hex digit, so "VID_0403&PID_6001" gives 0x0403 and 0x6001.
  size_t v = ids.find(L"VID_"), p = ids.find(L"PID_");
  if (v == std::wstring::npos || p == std::wstring::npos) return;
  port.vid = int(std::wcstol(ids.c_str() + v + 4, nullptr, 16));
  port.pid = int(std::wcstol(ids.c_str() + p + 4, nullptr, 16));
}

// The friendly names and USB identities of the Ports class's devices, by their PortName.
static void add_device_names(std::vector<ComPort>& ports) {
  HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA dev{};
  dev.cbSize = sizeof dev;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &dev); i++) {
    HKEY key = SetupDiOpenDevRegKey(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    wchar_t name[64] = L"";
    // One character less than the zeroed array holds, so the name ends in a zero even if the
    // stored value has none.
    DWORD len = sizeof name - sizeof(wchar_t), type;
    bool named = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &len) ==
                     ERROR_SUCCESS &&
                 type == REG_SZ;
    RegCloseKey(key);
    if (!named) continue;
    auto it =
        std::find_if(ports.begin(), ports.end(), [&](const ComPort& p) { return p.name == narrow(name); });
    if (it == ports.end()) continue;
    wchar_t text[512];
    if (SetupDiGetDeviceRegistryPropertyW(set, &dev, SPDRP_FRIENDLYNAME, nullptr,
                                          reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t),
                                          nullptr))
      it->friendly = narrow(text);
    // The hardware ids are a list of strings, each ended by a zero. Building the wstring from the
    // pointer takes just the first, and the two characters held back keep the list terminated.
    std::vector<wchar_t> ids(1024, 0);
    if (SetupDiGetDeviceRegistryPropertyW(set, &dev, SPDRP_HARDWAREID, nullptr,
                                          reinterpret_cast<BYTE*>(ids.data()),
                                          DWORD((ids.size() - 2) * sizeof(wchar_t)), nullptr))
      usb_identity(std::wstring(ids.data()), *it);
  }
  SetupDiDestroyDeviceInfoList(set);
}

// COM2 before COM10.
static bool port_order(const ComPort& a, const ComPort& b) {
  // Compared as text, COM10 would come before COM2. A name without the COM prefix counts as 0 and
  // so sorts ahead of the numbered ports; equal numbers fall back to the text.
  auto number = [](const std::string& n) { return n.rfind("COM", 0) == 0 ? std::atoi(n.c_str() + 3) : 0; };
  if (number(a.name) != number(b.name)) return number(a.name) < number(b.name);
  return a.name < b.name;
}

// Whether the port opens now: 0, or the system's error.
static DWORD open_error(const std::string& name) {
  // Opened without sharing, as serial_open does, so a port that another program holds shows up
  // here as an error.
  HANDLE h = CreateFileW(widen("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(h);
  return 0;
}

int list_serial_ports(FILE* out) {
  std::vector<ComPort> ports = registry_ports();
  add_device_names(ports);
  std::sort(ports.begin(), ports.end(), port_order);
  for (const ComPort& p : ports) {
    std::fprintf(out, "%s", p.name.c_str());
    if (p.vid >= 0) std::fprintf(out, "  USB %04x:%04x", p.vid, p.pid);
    if (!p.friendly.empty()) std::fprintf(out, "  %s", p.friendly.c_str());
    DWORD error = open_error(p.name);
    if (error == 0) {
      std::fprintf(out, "  read/write ok\n");
      continue;
    }
    char why[200], fix[200];
    serial_open_reason(p.name.c_str(), int(error), why, sizeof why);
    serial_open_fix(p.name.c_str(), int(error), fix, sizeof fix);
    std::fprintf(out, "  cannot be opened\n    %s%s%s\n", why, fix[0] ? ": " : "", fix);
  }
  if (ports.empty())
    std::fprintf(out, "No serial ports found (plug the cable in; its driver gives it a COM port).\n");
  else
    std::fprintf(out, "Set com1 in [ports] to the port of the cable, as com1 = \"%s\".\n",
                 ports[0].name.c_str());
  return int(ports.size());
}
