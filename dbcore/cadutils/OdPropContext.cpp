/*
 * Builds an XML description out of nested string buffers. addChild files an empty buffer in the
 * parent's list and gives the child a handle on it; the child collects its attributes in m_text
 * and fills the buffer when its last handle is destroyed. The parent later joins its own line and
 * the child buffers in the same way, so children have to go before their parent. Values become
 * text in valueToString and are escaped in attr. wrapDescription finally turns the joined lines
 * into a document.
 */
#include "OdPropContext.h"

#include "OdPropBase.h"

#include "OdDbSubentPath.h"
#include "OdPropServices.h"
#include "OdUnitsFormatter.h"

#include <QString>
#include <QStringList>

namespace {

inline OdString od(const QString& text) { return OdString::fromQString(text); }

const OdChar* const kLineEnd = OD_T("\r\n");

OdString boolText(bool flag) { return flag ? OdString(OD_T("true")) : OdString(OD_T("false")); }

OdString intText(int value) { return od(QString::number(value)); }

} // namespace

// An empty name leaves m_text empty, which the destructor takes as no line to write. A named
// element stays open after its first two attributes, so that more can follow.
OdPropContext::OdPropContext(Buffer& output, OdPropBase* source, const OdString& path,
                             const OdString& name, int depth, const OdString& tag)
  : m_source(source)
  , m_depth(depth)
  , m_output(output)
  , m_tag(tag)
  , m_path(path)
  , m_name(name)
{
  if (m_name.isEmpty())
    return;
  m_text = od(QString(depth, QLatin1Char(' ')));
  m_text += OD_T("<");
  m_text += m_tag;
  m_text += OD_T(" ");
  attr(OD_T("Path"), m_path);
  attr(OD_T("Name"), m_name);
}

// Handles share the child buffers filed so far, but each has its own m_text and child list.
// Attributes or children added after copying therefore appear only if they were added through the
// handle that goes last.
OdPropContext::OdPropContext(const OdPropContext& other) = default;

// While a second handle lives the count is at least 3, so a local that was copied into a return
// value writes nothing. A child that outlives its parent finds a count of 1, since the parent's
// list entry is gone, and its text is dropped.
OdPropContext::~OdPropContext()
{
  // Only the owner's entry and this handle hold the buffer: the last handle.
  if (m_output.refCount() != 2)
    return;
  OdString result = m_text;
  if (!result.isEmpty())
  {
    result += OD_T("/>");
    result += kLineEnd;
  }
  // Children follow the element's own line in the order they were filed, which gives the pre-order
  // list.
  for (const Buffer& child : m_children)
    result += *child;
  if (!m_tail.isEmpty())
    result += m_tail;
  *m_output += result;
}

OdPropContext& OdPropContext::attr(const OdString& name, const OdString& value)
{
  // An attribute written before on this element takes the new value in its
  // place. Values are escaped, so '="' only ever follows a name.
  OdString odKey(OD_T(" "));
  // The leading blank keeps a search for Name from matching inside VisibleName.
  odKey += name;
  odKey += OD_T("=\"");
  if (m_text.find(odKey.c_str()) >= 0)
  {
    QString text = m_text.toQString();
    const QString key = odKey.toQString();
    const int at = text.indexOf(key);
    const int from = at + key.size();
    // Escaped values hold no double quote, so the next one closes the old value.
    const int end = text.indexOf(QLatin1Char('"'), from);
    if (end >= 0)
    {
      text.replace(from, end - from, escapeXml(value).toQString());
      m_text = od(text);
      return *this;
    }
  }
  m_text += name;
  m_text += OD_T("=\"");
  m_text += escapeXml(value);
  m_text += OD_T("\" ");
  return *this;
}

OdPropContext& OdPropContext::attr(const OdString& name, OdInt64 value)
{
  return attr(name, od(QString::number(static_cast<qlonglong>(value))));
}

// Only the address is written, so the layout must stay alive until the reader of the description
// has used it.
OdPropContext addLayoutCategory(OdPropContext& context, const OdString& name, const QLayout* layout)
{
  OdPropContext category = context.addCategory(name);
  category.attr(OD_T("VisibleName"), OdString());
  category.attr(OD_T("expandable"), OD_T("false"));
  category.attrPointer(OD_T("qlayoutaddr"), layout);
  return category;
}

OdPropContext& OdPropContext::attrPointer(const OdString& name, const void* pointer)
{
  return attr(name, od(QString::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(pointer)))));
}

// The text gets no escaping or indentation here: it must be complete lines with their own paths
// and line ends.
void OdPropContext::appendXml(const OdString& xml)
{
  m_children.push_back(Buffer(new OdString(xml)));
}

// The child's path is the parent's path plus the parent's name. Below a root with path "Entity"
// and no name, General gets path "Entity"; a property inside General gets "Entity/General" and is
// indented two blanks more.
OdPropContext OdPropContext::addChild(const OdString& name)
{
  OdString childPath = m_path;
  if (!m_name.isEmpty())
  {
    if (!m_path.isEmpty())
      childPath += OD_T("/");
    childPath += m_name;
  }
  // Filing the buffer while it is still empty reserves the child's place, so the output order
  // follows creation and not destruction.
  m_children.push_back(Buffer(new OdString()));
  return OdPropContext(m_children.back(), m_source, childPath, name, m_depth + 2, m_tag);
}

OdPropContext OdPropContext::addCategory(const OdString& name)
{
  OdPropContext child = addChild(name);
  child.attr(OD_T("Type"), OD_T("category"));
  return child;
}

OdPropContext OdPropContext::addProperty(const OdString& name, const OdString& value, const OdString& type)
{
  OdPropContext child = addChild(name);
  child.attr(OD_T("Value"), value);
  child.attr(OD_T("Type"), type);
  return child;
}

OdPropContext OdPropContext::addButton(const OdString& name, const OdString& visibleName)
{
  // An empty variant becomes empty text, so a button starts with an empty Value.
  OdPropContext child = addProperty(name, valueToString(m_source, OdVariant(), OD_T("button")), OD_T("button"));
  child.attr(OD_T("VisibleName"), visibleName);
  return child;
}

OdPropContext OdPropContext::addRadio(const OdString& name, const OdString& visibleName, bool selected)
{
  OdPropContext child = addProperty(name, valueToString(m_source, OdVariant(selected), OD_T("radio")), OD_T("radio"));
  child.attr(OD_T("VisibleName"), visibleName);
  return child;
}

OdPropContext OdPropContext::addToolbar(const OdString& name)
{
  OdPropContext child = addProperty(name, OdString(), OD_T("toolbar"));
  child.attr(OD_T("VisibleName"), OdString());
  return child;
}

// These setters go through attr, so calling one again replaces the earlier value instead of adding
// a second attribute.
OdPropContext& OdPropContext::setExpandable(bool flag) { return attr(OD_T("expandable"), boolText(flag)); }
OdPropContext& OdPropContext::setExpanded(bool flag) { return attr(OD_T("expanded"), boolText(flag)); }
OdPropContext& OdPropContext::setIsCurrent(bool flag) { return attr(OD_T("IsCurrent"), boolText(flag)); }
OdPropContext& OdPropContext::setFixedHeight(bool flag) { return attr(OD_T("fixedheight"), boolText(flag)); }
OdPropContext& OdPropContext::setFixedWidth(bool flag) { return attr(OD_T("fixedwidth"), boolText(flag)); }
OdPropContext& OdPropContext::setFixedSize(bool flag) { return attr(OD_T("fixedsize"), boolText(flag)); }
OdPropContext& OdPropContext::setDisabled() { return attr(OD_T("Enabled"), OD_T("false")); }
OdPropContext& OdPropContext::setEnabled(bool enabled) { return attr(OD_T("Enabled"), boolText(enabled)); }
OdPropContext& OdPropContext::setImageSize(int size) { return attr(OD_T("image_size"), intText(size)); }
OdPropContext& OdPropContext::setImageHeight(int height) { return attr(OD_T("ImageHeight"), intText(height)); }
OdPropContext& OdPropContext::setImageWidth(int width) { return attr(OD_T("ImageWidth"), intText(width)); }
OdPropContext& OdPropContext::setMaxWidth(int width) { return attr(OD_T("maxwidth"), intText(width)); }
OdPropContext& OdPropContext::setMinWidth(int width) { return attr(OD_T("minwidth"), intText(width)); }

// Without a source there is no units formatter, so limits are plain numbers whatever the drawing's
// units. "%g" keeps six significant digits: 1234567 becomes 1.23457e+06.
OdPropContext& OdPropContext::setMinMax(double min, double max)
{
  attr(OD_T("Min"), valueToString(nullptr, OdVariant(min), OdString()));
  return attr(OD_T("Max"), valueToString(nullptr, OdVariant(max), OdString()));
}

OdPropContext& OdPropContext::setStep(double step)
{
  return attr(OD_T("step"), valueToString(nullptr, OdVariant(step), OdString()));
}

OdPropContext& OdPropContext::setDecimals(int decimals) { return attr(OD_T("decimals"), intText(decimals)); }
OdPropContext& OdPropContext::addSpacer(bool flag) { return attr(OD_T("add_spacer"), boolText(flag)); }

OdPropContext& OdPropContext::setLayout(int layout)
{
  return attr(OD_T("layout"), layout == 1 ? OD_T("horizontal") : OD_T("vertical"));
}

OdPropContext& OdPropContext::setVisibleName(const OdString& name) { return attr(OD_T("VisibleName"), name); }

// The whole value is compared, not single bits, so a combination not listed, such as 129, gives
// empty text.
OdString OdPropContext::alignmentText(int flags)
{
  switch (flags)
  {
  case 1: return OD_T("left");
  case 2: return OD_T("right");
  case 4: case 132: return OD_T("center");
  case 8: return OD_T("fill");
  default: return OdString();
  }
}

OdPropContext& OdPropContext::setAlignment(int flags) { return attr(OD_T("alignment"), alignmentText(flags)); }
OdPropContext& OdPropContext::setLabelAlignment(int flags) { return attr(OD_T("label_align"), alignmentText(flags)); }
OdPropContext& OdPropContext::setButtonText(const OdString& text) { return attr(OD_T("ButtonText"), text); }
OdPropContext& OdPropContext::setVisible(bool shown) { return attr(OD_T("Hidden"), boolText(!shown)); }

OdPropContext& OdPropContext::setMerge(bool flag) { return attr(OD_T("Merge"), boolText(flag)); }

OdPropContext& OdPropContext::setSubEntPath(const OdDbFullSubentPath& path)
{
  return attr(OD_T("SubEntPath"), subEntPathText(path));
}

OdPropContext& OdPropContext::setSubEntPath(const OdDbObjectIdArray& ids, int type, int index)
{
  return setSubEntPath(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::SubentType(type), OdGsMarker(index))));
}

OdString OdPropContext::subEntPathText(const OdDbFullSubentPath& path)
{
  return od(odSubEntPathText(path));
}

// The ampersand goes first, or the entities made by the later steps would be escaped again and "<"
// would end up as "&amp;lt;". For the same reason callers pass raw text to attr, not text escaped
// before.
OdString OdPropContext::escapeXml(const OdString& text)
{
  if (text.findOneOf(OD_T("&\"'<>")) < 0)
    return text;
  QString s = text.toQString();
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return od(s);
}

// The type matters only for doubles: an integer passed as "distance" stays a plain number.
OdString OdPropContext::valueToString(const OdPropBase* source, const OdVariant& value,
                                      const OdString& type, bool asUnsigned)
{
  switch (value.varType())
  {
  case OdVariant::kString:
    return value.getString();
  case OdVariant::kBool:
    return boolText(value.getBool());
  case OdVariant::kInt8:
  case OdVariant::kInt16:
  case OdVariant::kInt32:
  {
    // Widened with the sign to 32 bits, then read unsigned when asked.
    const OdInt32 v = value.varType() == OdVariant::kInt8    ? OdInt32(value.getInt8())
                      : value.varType() == OdVariant::kInt16 ? OdInt32(value.getInt16())
                                                             : value.getInt32();
    // An 8-bit -1 gives "-1", or "4294967295" when read unsigned.
    return asUnsigned ? od(QString::number(static_cast<quint32>(v))) : od(QString::number(v));
  }
  case OdVariant::kInt64:
    return od(QString::number(static_cast<quint64>(value.getInt64())));
  case OdVariant::kDouble:
  {
    const double v = value.getDouble();
    // With no source, or a source without a formatter, distances and angles fall through to "%g".
    OdUnitsFormatter* formatter = source ? source->formatter() : nullptr;
    if (formatter && type == OD_T("distance"))
      return formatter->formatLinear(v);
    if (formatter && type == OD_T("angle"))
      return formatter->formatAngle(v);
    return od(QString::asprintf("%g", v));
  }
  case OdVariant::kAnsiString:
    return OdString(value.getAnsiString());
  case OdVariant::kInt32Array:
  {
    // The values 1, 2 and 3 give "1;2;3"; an empty array gives empty text.
    QStringList parts;
    for (OdInt32 v : value.getInt32Array())
      parts.append(QString::number(v));
    return od(parts.join(QLatin1Char(';')));
  }
  default:
    return OdString();
  }
}

OdString wrapDescription(const OdString& description, const OdString& rootName)
{
  const QString d = description.toQString();
  const QString root = rootName.isEmpty() ? QStringLiteral("Properties") : rootName.toQString();
  QString result;
  if (!d.contains(QLatin1String("<?xml ")))
    result += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n");
  // The search is for the bare opening tag, such as "<Properties>", so a root element that carries
  // attributes is not recognised and gets wrapped.
  if (!d.contains(QLatin1Char('<') + root + QLatin1Char('>')))
    result += QLatin1Char('<') + root + QStringLiteral(">\n") + d + QStringLiteral("</") + root + QStringLiteral(">\n");
  else
    result += d;
  return od(result);
}
