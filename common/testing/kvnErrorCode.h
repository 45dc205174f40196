#ifndef KVN_ERROR_CODE_H
#define KVN_ERROR_CODE_H

// The platform error a call raises, for tests that expect one.
#include "OdError.h"

#include <functional>

namespace kvn {
namespace testing {

// The code of the OdError the call throws; eOk when it throws none.
inline OdResult errorCodeOf(const std::function<void()>& call)
{
  try
  {
    call();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  return eOk;
}

} // namespace testing
} // namespace kvn

#endif
