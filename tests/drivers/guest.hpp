// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the driver suite's two sides agree on: the guest's ports and their radios, and the share
// (the guest's /results) through which the cases ask the host to pull a cable.
#include <string>

namespace guest {

constexpr char UDEVD[] = "/lib/systemd/systemd-udevd";
constexpr char SHARE_VARIABLE[] = "VRC38T_GUEST_SHARE";  // set only in the guest: the share's path
// A file of the share that names the QEMU device id of the adapter to pull out; the host removes
// it once it has told QEMU.
constexpr char PULL_REQUEST[] = "pull";

struct Port {
  const char* radio;       // the file of its radio's EEPROM in the share
  const char* usb_serial;  // an FTDI adapter's serial number, "" for the 16550
  const char* qemu_id;     // the adapter's QEMU device id
};
// Three FTDI adapters (one for the exchanges, one to pull out during a read, one during a write)
// and a 16550, the guest's ttyS1 (ttyS0 is the console).
constexpr Port FTDI = {"ftdi.eep", "RADIO1", "cable1"};
constexpr Port PULLED_IN_READ = {"pulled-in-read.eep", "RADIO2", "cable2"};
constexpr Port PULLED_IN_WRITE = {"pulled-in-write.eep", "RADIO3", "cable3"};
constexpr Port UART = {"uart.eep", "", ""};
constexpr Port PORTS[] = {FTDI, PULLED_IN_READ, PULLED_IN_WRITE, UART};
constexpr char UART_DEVICE[] = "/dev/ttyS1";

// The port's device in the guest: an adapter by the stable name udev gives it.
inline std::string device(const Port& p) {
  if (!p.usb_serial[0]) return UART_DEVICE;
  return std::string("/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_") + p.usb_serial + "-if00-port0";
}

}  // namespace guest
