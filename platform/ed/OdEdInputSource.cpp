/*
 * Builds input events, reads numbers and points from typed text, and plays a scripted list of
 * answers to prompts. Script tokens are turned into events by appendScript and queued through
 * append; nextEvent then hands them out from the front, one for each call, and answers a cancel
 * when none are left. The parse functions write their result only on success, so the caller's
 * value survives a bad text.
 */
#include "OdEdInputSource.h"

#include "OdRxObjectImpl.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace
{
// An event of a type with the one member it carries.
template <typename V> OdEdInputEvent eventOf(OdEdInputEvent::Type type, V OdEdInputEvent::*member, const V& value)
{
  // The other members keep their defaults, so a selection made from objects has empty paths and
  // one made from sub-entities has empty ids.
  OdEdInputEvent e;
  e.type = type;
  e.*member = value;
  return e;
}
} // namespace

OdEdInputEvent OdEdInputEvent::makeText(const OdString& s)
{
  return eventOf(kText, &OdEdInputEvent::text, s);
}

OdEdInputEvent OdEdInputEvent::makePick(const OdGePoint3d& p)
{
  return eventOf(kPick, &OdEdInputEvent::point, p);
}

OdEdInputEvent OdEdInputEvent::makeSelect(const OdDbObjectIdArray& objects)
{
  return eventOf(kSelect, &OdEdInputEvent::ids, objects);
}

OdEdInputEvent OdEdInputEvent::makeSelect(const OdDbFullSubentPathArray& subentities)
{
  return eventOf(kSelect, &OdEdInputEvent::paths, subentities);
}

OdEdInputEvent OdEdInputEvent::makeDeselect(const OdDbObjectIdArray& objects)
{
  return eventOf(kDeselect, &OdEdInputEvent::ids, objects);
}

OdEdInputEvent OdEdInputEvent::makeCancel()
{
  return OdEdInputEvent();
}

OdEdInputEvent OdEdInputEvent::makeHoverPoint(const OdGePoint3d& p)
{
  return eventOf(kHoverPoint, &OdEdInputEvent::point, p);
}

OdEdInputEvent OdEdInputEvent::makeHoverText(const OdString& s)
{
  return eventOf(kHoverText, &OdEdInputEvent::text, s);
}

bool odedParseReal(const OdString& text, double& value)
{
  OdString t = text;
  t.trim();
  if (t.isEmpty())
    return false;
  OdChar* end = nullptr;
  const double v = odStrToD(t.c_str(), &end);
  // The number must use up the whole text: "12abc" stops at "a" and fails. The finite check also
  // refuses infinities and NaN.
  if (!end || *end != 0 || end == t.c_str() || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

bool odedParseInt(const OdString& text, int& value)
{
  OdString t = text;
  t.trim();
  if (t.isEmpty())
    return false;
  OdChar* end = nullptr;
  // wcstol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long v = std::wcstol(t.c_str(), &end, 10);
  // 3000000000 is refused either way: by ERANGE where long has 32 bits, by the INT_MAX test where
  // it has 64.
  if (!end || *end != 0 || end == t.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return false;
  value = static_cast<int>(v);
  return true;
}

bool odedParsePoint(const OdString& text, OdGePoint3d& point)
{
  double c[3] = {0.0, 0.0, 0.0};
  int count = 0;
  int start = 0;
  const int n = text.getLength();
  for (int i = 0; i <= n; ++i)
  {
    // The end of the text closes the last number as a comma would. For "1,2" the pieces are "1" at
    // i = 1 and "2" at i = 3, and z stays 0.
    if (i == n || text[i] == L',')
    {
      // The count test comes first, so a fourth number fails before it could be written past c[2].
      // An empty piece, as in "1,,2", fails in odedParseReal.
      if (count == 3 || !odedParseReal(text.mid(start, i - start), c[count]))
        return false;
      ++count;
      start = i + 1;
    }
  }
  if (count < 2)
    return false;
  point.set(c[0], c[1], c[2]);
  return true;
}

OdEdScriptedInputSourcePtr OdEdScriptedInputSource::createObject()
{
  return OdRxObjectImpl<OdEdScriptedInputSource>::createObject();
}

OdEdScriptedInputSourcePtr OdEdScriptedInputSource::createObject(std::initializer_list<const OdChar*> script)
{
  OdEdScriptedInputSourcePtr p = createObject();
  p->appendScript(script);
  return p;
}

OdEdScriptedInputSource& OdEdScriptedInputSource::append(const OdEdInputEvent& event)
{
  m_events.push_back(event);
  return *this;
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendScript(std::initializer_list<const OdChar*> script)
{
  // When a malformed token throws, the tokens before it stay queued.
  for (const OdChar* token : script)
    appendScript(OdString(token));
  return *this;
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendScript(const OdString& token)
{
  if (token == OD_T("^C"))
    return appendCancel();
  // Typed text that itself starts with "~" or "!" has to be queued with appendText.
  if (!token.isEmpty() && (token[0] == L'~' || token[0] == L'!'))
  {
    OdGePoint3d p;
    if (!odedParsePoint(token.mid(1), p))
      throw OdError(eInvalidInput, OdString(OD_T("Not a point in the script: ")) + token);
    return token[0] == L'~' ? appendHover(p) : appendPick(p);
  }
  return appendText(token);
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendText(const OdString& text)
{
  return append(OdEdInputEvent::makeText(text));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendPick(const OdGePoint3d& point)
{
  return append(OdEdInputEvent::makePick(point));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendHover(const OdGePoint3d& point)
{
  return append(OdEdInputEvent::makeHoverPoint(point));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendHoverText(const OdString& text)
{
  return append(OdEdInputEvent::makeHoverText(text));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendSelect(const OdDbObjectIdArray& ids)
{
  return append(OdEdInputEvent::makeSelect(ids));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendSelect(const OdDbFullSubentPathArray& subentities)
{
  return append(OdEdInputEvent::makeSelect(subentities));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendDeselect(const OdDbObjectIdArray& ids)
{
  return append(OdEdInputEvent::makeDeselect(ids));
}

OdEdScriptedInputSource& OdEdScriptedInputSource::appendCancel()
{
  return append(OdEdInputEvent::makeCancel());
}

OdEdInputEvent OdEdScriptedInputSource::nextEvent(const OdEdPromptInfo&)
{
  if (m_events.empty())
  {
    // Set by the first request past the end, not by taking the last event; it stays set even if
    // events are appended later.
    m_ranOut = true;
    return OdEdInputEvent::makeCancel();
  }
  OdEdInputEvent e = m_events.front();
  m_events.pop_front();
  return e;
}

void OdEdScriptedInputSource::putString(const OdString& text, bool isError)
{
  (isError ? m_errors : m_output).push_back(text);
}
