/*
 * Turns a list of commands into one class declaration for each row of the list.
 */
#ifndef KVN_LOW_COMMANDS_H
#define KVN_LOW_COMMANDS_H

// The commands as a list: X(class, name).
#define KVN_LOW_COMMANDS(X) \
  X(kvnLowDrawCommand, "draw") \
  X(kvnLowEraseCommand, "erase")

#define KVN_DECLARE_LOW_COMMAND(Class, Name) \
  class Class                                \
  {                                          \
  public:                                    \
    void execute();                          \
  };
// A row added to the list also needs a body for its execute.
KVN_LOW_COMMANDS(KVN_DECLARE_LOW_COMMAND)
#undef KVN_DECLARE_LOW_COMMAND

#endif
