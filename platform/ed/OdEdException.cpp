/*
 * Builds the exceptions that end a prompt, each with a readable description that it hands up
 * through OdEdException to OdError.
 */
#include "OdEdException.h"

OdEdException::OdEdException() : OdError(eExtendedError, OD_T("Editor exception")) {}
OdEdException::OdEdException(const OdString& description) : OdError(eExtendedError, description) {}
// The caller chooses the result code here; the two constructors above fix it at eExtendedError.
OdEdException::OdEdException(OdResult code, const OdString& description) : OdError(code, description) {}
OdEdException::~OdEdException() = default;

OdEdCancel::OdEdCancel() : OdEdException(OD_T("*Cancel*")) {}
OdEdCancel::OdEdCancel(const OdString& description) : OdEdException(description) {}

OdEdEmptyInput::OdEdEmptyInput() : OdEdException(OD_T("Empty input")) {}

OdEdOtherInput::OdEdOtherInput(const OdString& text)
  : OdEdException(OdString(OD_T("Other input: ")) + text), m_text(text)
{
}

OdEdKeyword::OdEdKeyword(int keywordIndex, const OdString& globalKeyword)
  : OdEdException(OdString(OD_T("Keyword: ")) + globalKeyword), m_index(keywordIndex), m_keyword(globalKeyword)
{
}
