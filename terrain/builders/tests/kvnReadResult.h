#ifndef KVN_READ_RESULT_H
#define KVN_READ_RESULT_H
// What a read gives: its own result, or the code of the error it threw.
#include "OdError.h"

template <class Read>
OdResult kvnReadResult(Read read)
{
  try
  {
    return read();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
}

#endif
