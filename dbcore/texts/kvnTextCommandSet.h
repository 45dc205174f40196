/*
 * Declares the three command classes through one macro and lists them in a single set type that
 * handles them together.
 */
#ifndef KVN_TEXT_COMMAND_SET_H
#define KVN_TEXT_COMMAND_SET_H

// The text commands: "text", "mtext" and "textrtf".
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnTextCommand, "text", "text", 0)
KVN_SOURCE_COMMAND(kvnMTextCommand, "mtext", "text", 0)
KVN_SOURCE_COMMAND(kvnTextRtfCommand, "textrtf", "text", 0)

using kvnTextCommandSet = kvnCommandSet<kvnTextCommand, kvnMTextCommand, kvnTextRtfCommand>;

#endif
