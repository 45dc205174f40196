/*
 * Reads and writes the version, UID, translation mark and text of customisation XML elements.
 * QDomElement is a handle to a shared node, so the setters change the caller's document although
 * they take the element by value. The compound readers and writers are built from the single ones,
 * and writers that return an element hand back the same node for chaining.
 */
#include "kvnCuiElements.h"

#include <QDomText>
#include <QRandomGenerator64>

QDomElement markTranslatable(QDomElement element)
{
  // An existing value such as "false" is kept.
  if (!element.isNull() && element.attribute(QStringLiteral("xlate")).isEmpty())
    element.setAttribute(QStringLiteral("xlate"), QStringLiteral("true"));
  return element;
}

namespace
{
int intAttribute(const QDomElement& element, const char* name)
{
  // attribute() gives an empty string when the attribute is missing, and toInt() turns that, or
  // "2x", into 0, so callers cannot tell an absent version from a real 0.
  return element.attribute(QLatin1String(name)).toInt();
}
} // namespace

int majorVersion(const QDomElement& element) { return intAttribute(element, "MajorVersion"); }
int minorVersion(const QDomElement& element) { return intAttribute(element, "MinorVersion"); }
int userVersion(const QDomElement& element) { return intAttribute(element, "UserVersion"); }

kvnRevision readRevision(const QDomElement& element)
{
  kvnRevision revision;
  revision.major = majorVersion(element);
  revision.minor = minorVersion(element);
  revision.user = userVersion(element);
  return revision;
}

QString elementUid(const QDomElement& element) { return element.attribute(QStringLiteral("UID")); }
QString elementText(const QDomElement& element) { return element.text(); }

kvnLocalizedText readLocalizedText(const QDomElement& element)
{
  kvnLocalizedText text;
  text.uid = elementUid(element);
  text.text = elementText(element);
  return text;
}

kvnLocalizedText newItemUid()
{
  kvnLocalizedText text;
  text.uid = QStringLiteral("XLS_") + QString::number(QRandomGenerator64::global()->generate());
  return text;
}

QDomElement writeRevision(QDomElement element, int major, int minor, int user)
{
  setMajorVersion(element, major);
  setMinorVersion(element, minor);
  setUserVersion(element, user);
  return element;
}

QDomElement writeRevision(QDomElement element, const kvnRevision& revision)
{
  return writeRevision(element, revision.major, revision.minor, revision.user);
}

QDomElement writeLocalizedText(QDomElement element, const QString& uid, const QString& text)
{
  element.setAttribute(QStringLiteral("xlate"), QStringLiteral("true"));
  element.setAttribute(QStringLiteral("UID"), uid);
  setElementText(element, text);
  return element;
}

void setElementText(QDomElement element, const QString& text)
{
  if (element.isNull())
    return;
  // Only the first child is looked at, while elementText() joins the text of all descendants:
  // setting "New" on "Old" followed by a child element holding "X" reads back as "NewX".
  QDomNode first = element.firstChild();
  if (first.isText())
    first.toText().setData(text);
  else
    element.appendChild(element.ownerDocument().createTextNode(text));
}

void setElementUid(QDomElement element, const QString& uid)
{
  if (!element.isNull())
    element.setAttribute(QStringLiteral("UID"), uid);
}

void setElementTagName(QDomElement element, const QString& name)
{
  // Renames the node in place, so its attributes and children stay.
  if (!element.isNull())
    element.setTagName(name);
}

void setMajorVersion(QDomElement element, int value)
{
  if (!element.isNull())
    element.setAttribute(QStringLiteral("MajorVersion"), value);
}

void setMinorVersion(QDomElement element, int value)
{
  if (!element.isNull())
    element.setAttribute(QStringLiteral("MinorVersion"), value);
}

void setUserVersion(QDomElement element, int value)
{
  if (!element.isNull())
    element.setAttribute(QStringLiteral("UserVersion"), value);
}

// The whole string must match: "TRUE" passes, while "1", an empty string or " true" with a space
// gives false.
bool kvnCuiIsTrue(const QString& value) { return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
