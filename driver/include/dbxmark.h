/* How a host knows a driver library for this program's own before it runs
 * any of it: other libraries of the same file name and entry point speak
 * another interface. On Windows the library carries an RCDATA resource of
 * this name holding the mark's bytes (read with the file mapped as data);
 * natively it exports the mark as a text of this name. The number is the
 * interface's: it changes whenever DbxDriverApi does. Kept free of C so that
 * resource scripts can include it. */
#ifndef DBXMARK_H
#define DBXMARK_H

#define DBX_DRIVER_MARK_NAME "DBXORVANDELDRIVER"
#define DBX_DRIVER_MARK "Dazir Orvandel dbexpint, interface 2"

#endif
