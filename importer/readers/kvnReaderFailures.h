#ifndef KVN_READER_FAILURES_H
#define KVN_READER_FAILURES_H

// The readers' parallel loops keep one failure text per item and report them
// after the loop. The text of the exception being handled: the platform
// error's description, a standard exception's text, else the fallback.
// Only inside a catch block.
#include "OdError.h"

#include <QString>
#include <exception>
#include <string>

inline std::string kvnHandledFailureText(const char* fallback)
{
  try
  {
    throw;
  }
  catch (const OdError& error)
  {
    return error.description().toQString().toStdString();
  }
  catch (const std::exception& error)
  {
    return error.what();
  }
  catch (...)
  {
    return fallback;
  }
}

#endif
