#ifndef OD_FILE_WRITE_FAILURE_H
#define OD_FILE_WRITE_FAILURE_H

// "File write error: <name> (<the system's reason>)": the failure of a save
// that says why, so that a full disk says so. Thrown where the file is given
// up, before it is cancelled (see odWriteFailureReason).
#include "OdError.h"
#include "OdWriteFailure.h"

class OdFileWriteFailure : public OdError_FileWriteError
{
public:
  OdFileWriteFailure(const OdString& fileName, QFileDevice& file) : OdError_FileWriteError(fileName)
  {
    const QString reason = odWriteFailureReason(file);
    if (!reason.isEmpty())
      setDescription(OdError_FileWriteError::description() + L" (" + OdString::fromQString(reason) + L")");
  }
};

#endif
