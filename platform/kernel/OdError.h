#ifndef OD_ERROR_H
#define OD_ERROR_H

#include "OdaCommon.h"
#include "OdResult.h"
#include "OdString.h"

#include <exception>
#include <string>

// The platform's exception: a result code and a description. Every kind
// derives from OdError, so catch (const OdError&) catches them all.
class OdError : public std::exception
{
public:
  // Description is the table text of the code.
  explicit OdError(OdResult code);
  // A free text; the code is eExtendedError.
  explicit OdError(const OdString& description);
  OdError(OdResult code, const OdString& description);
  ~OdError() override;

  OdResult code() const { return m_code; }
  // The free text when one was given, else the table text of the code.
  // Kinds that build their text on demand override this.
  virtual OdString description() const;
  // The description as UTF-8.
  const char* what() const noexcept override;

protected:
  // For kinds that supply their text through description().
  void setDescription(const OdString& description) { m_description = description; }

private:
  OdResult m_code;
  OdString m_description;
  mutable std::string m_what;
};

// Indexed access outside the valid range.
class OdError_InvalidIndex : public OdError
{
public:
  OdError_InvalidIndex();
};

// A failure tied to a file; the description names the file.
class OdError_FileException : public OdError
{
public:
  OdError_FileException(OdResult code, const OdString& fileName);
  const OdString& fileName() const { return m_fileName; }

private:
  OdString m_fileName;
};

// "Can't open file: <name>"
class OdError_CantOpenFile : public OdError_FileException
{
public:
  explicit OdError_CantOpenFile(const OdString& fileName);
};

// "File not found: <name>"
class OdError_FileNotFound : public OdError_FileException
{
public:
  explicit OdError_FileNotFound(const OdString& fileName);
};

// File errors while reading or writing an open file.
class OdError_FileReadError : public OdError_FileException
{
public:
  explicit OdError_FileReadError(const OdString& fileName);
};
class OdError_FileWriteError : public OdError_FileException
{
public:
  explicit OdError_FileWriteError(const OdString& fileName);
};

// A failure about a given object; the description carries the id's text.
class OdError_WithId : public OdError
{
public:
  OdError_WithId(OdResult code, const OdString& idText, const OdString& detail = OdString());
  const OdString& idText() const { return m_idText; }

private:
  OdString m_idText;
};

#endif
