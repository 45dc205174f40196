/*
 * Builds the platform's exceptions: each kind hands its code, and some a composed text, down to
 * OdError. what() goes through the virtual description(), so an override shows there too.
 */
#include "OdError.h"

OdError::OdError(OdResult code) : m_code(code) {}

OdError::OdError(const OdString& description) : m_code(eExtendedError), m_description(description) {}

OdError::OdError(OdResult code, const OdString& description) : m_code(code), m_description(description) {}

OdError::~OdError() = default;

OdString OdError::description() const
{
  // An empty text counts as none given.
  if (!m_description.isEmpty())
    return m_description;
  return OdString(odResultText(m_code));
}

const char* OdError::what() const noexcept
{
  try
  {
    // Kept in a member so that the returned pointer outlives this call; the next what() rewrites
    // it. Building the text may throw, which would end the program in a noexcept function, hence
    // the catch.
    m_what = description().toUtf8();
  }
  catch (...)
  {
    return "OdError";
  }
  return m_what.c_str();
}

OdError_InvalidIndex::OdError_InvalidIndex() : OdError(eInvalidIndex) {}

OdError_FileException::OdError_FileException(OdResult code, const OdString& fileName)
    : OdError(code, OdString(odResultText(code)) + L": " + fileName), m_fileName(fileName)
{
}

OdError_CantOpenFile::OdError_CantOpenFile(const OdString& fileName) : OdError_FileException(eCantOpenFile, fileName) {}

OdError_FileNotFound::OdError_FileNotFound(const OdString& fileName) : OdError_FileException(eFileNotFound, fileName) {}

OdError_FileReadError::OdError_FileReadError(const OdString& fileName)
    : OdError_FileException(eFileReadError, fileName)
{
}

OdError_FileWriteError::OdError_FileWriteError(const OdString& fileName)
    : OdError_FileException(eFileWriteError, fileName)
{
}

// An empty detail leaves out the colon as well: the text then ends after the closing bracket.
OdError_WithId::OdError_WithId(OdResult code, const OdString& idText, const OdString& detail)
    : OdError(code, OdString(odResultText(code)) + L" (" + idText + L")" + (detail.isEmpty() ? OdString() : L": " + detail)),
      m_idText(idText)
{
}
