#pragma once
// The serial line as the programs use it: the communications calls and their
// codes, the settings text of a port, the mapping of COM1..COM4 to devices, and
// the system's driver. The parts live in platform/serial/.
//
// COM1..COM4 are names; WIN.INI [ports] maps each to a device ("COM1:=/dev/ttyUSB0",
// default /dev/ttyS0../dev/ttyS3) or to "tcp:HOST:PORT". The handle of COMn is
// always n - 1, so a program that gets IE_OPEN (the other program of the suite
// holds the port) can use handle n - 1 and its writes still reach the line.
#include "platform/serial/comm_driver.h"
#include "platform/serial/comm_types.h"
#include "platform/serial/dcb_parser.h"
#include "platform/serial/port_mapping.h"
#include "platform/serial/system_comm_driver.h"
