#ifndef OD_ED_EXCEPTION_H
#define OD_ED_EXCEPTION_H

// The exceptions that end a prompt. All are OdError (code eExtendedError), so
// a command that catches OdError catches them too; OdEdKeyword is not an OdEdCancel.
//
//   try { p = pIO->getPoint(prompt, 0, nullptr, OD_T("Undo Exit")); }
//   catch (const OdEdKeyword& kw) { if (kw.keyword() == OD_T("Exit")) return; }
//   catch (const OdEdCancel&) { return; }
#include "OdError.h"

class OdEdException : public OdError
{
public:
  OdEdException();
  explicit OdEdException(const OdString& description);
  OdEdException(OdResult code, const OdString& description);
  ~OdEdException() override;
};

// The user cancelled the prompt (or the input source ended).
class OdEdCancel : public OdEdException
{
public:
  OdEdCancel();
  explicit OdEdCancel(const OdString& description);
};

// An empty answer where the prompt has no default (or was told to throw on empty).
class OdEdEmptyInput : public OdEdException
{
public:
  OdEdEmptyInput();
};

// Typed text of another kind than the prompt asks for (see OdEd::kInpThrowOther).
class OdEdOtherInput : public OdEdException
{
public:
  explicit OdEdOtherInput(const OdString& text);
  // The text as typed.
  const OdString& string() const { return m_text; }
  const OdString& text() const { return m_text; }

private:
  OdString m_text;
};

// A keyword of the prompt's keyword list ended the prompt.
class OdEdKeyword : public OdEdException
{
public:
  OdEdKeyword(int keywordIndex, const OdString& globalKeyword);
  // The position of the keyword in the list (0-based).
  int keywordIndex() const { return m_index; }
  // The global keyword text, whichever spelling the user typed.
  const OdString& keyword() const { return m_keyword; }

private:
  int m_index;
  OdString m_keyword;
};

#endif
