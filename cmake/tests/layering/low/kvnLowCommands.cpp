/*
 * Both commands do nothing when run: their execute bodies are empty.
 */
#include "kvnLowCommands.h"

void kvnLowDrawCommand::execute() {}

void kvnLowEraseCommand::execute() {}
