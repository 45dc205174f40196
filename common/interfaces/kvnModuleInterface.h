#ifndef KVN_MODULE_INTERFACE_H
#define KVN_MODULE_INTERFACE_H

// The run-time module base as a Qt interface, so that a meta-cast by
// "OdRxModule" of a module object that is also a QObject gives its module part.
#include "OdRxModule.h"

#include <QtPlugin>

Q_DECLARE_INTERFACE(OdRxModule, "OdRxModule")

#endif
