// The serial ports of the machine as libserialport finds them, for --list-ports.
#include <libserialport.h>

#include "host/serial.hpp"

int list_serial_ports(FILE* out) {
  sp_port** list;
  if (sp_list_ports(&list) != SP_OK) {
    std::fprintf(out, "No serial ports could be listed.\n");
    return 0;
  }
  int n = 0;
  for (; list[n]; n++) {
    sp_port* port = list[n];
    const char* description = sp_get_port_description(port);
    std::fprintf(out, "%-16s %s", sp_get_port_name(port), description ? description : "");
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
      const char* maker = sp_get_port_usb_manufacturer(port);
      const char* product = sp_get_port_usb_product(port);
      const char* serial = sp_get_port_usb_serial(port);
      int vid = 0, pid = 0;
      sp_get_port_usb_vid_pid(port, &vid, &pid);
      std::fprintf(out, "  [USB %04X:%04X%s%s%s%s%s%s]", vid, pid, maker ? " " : "", maker ? maker : "",
                   product ? " " : "", product ? product : "", serial ? " serial " : "",
                   serial ? serial : "");
    }
    std::fputc('\n', out);
  }
  if (n == 0) std::fprintf(out, "No serial ports found.\n");
  sp_free_port_list(list);
  return n;
}
