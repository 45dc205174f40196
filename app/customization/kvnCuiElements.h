#ifndef KVN_CUI_ELEMENTS_H
#define KVN_CUI_ELEMENTS_H

// Values and small element operations shared by the customisation items,
// the groups and the loader.
#include <QDomElement>
#include <QString>

// A translatable text: its own "UID" and the text.
struct kvnLocalizedText
{
  QString uid;
  QString text;
};

// "MajorVersion", "MinorVersion", "UserVersion" of a "Revision" or "ModifiedRev".
struct kvnRevision
{
  int major = 0;
  int minor = 0;
  int user = 0;
};

// Sets "xlate" to "true" when it is missing or empty; nothing on a null element.
QDomElement markTranslatable(QDomElement element);

// Readers: 0 for a missing or non-numeric version, empty texts for a null element.
int majorVersion(const QDomElement& element);
int minorVersion(const QDomElement& element);
int userVersion(const QDomElement& element);
kvnRevision readRevision(const QDomElement& element);
QString elementUid(const QDomElement& element);
QString elementText(const QDomElement& element);
kvnLocalizedText readLocalizedText(const QDomElement& element);

// "XLS_" and a random unsigned 64-bit number in decimal; the text is empty.
kvnLocalizedText newItemUid();
// "MajorVersion", "MinorVersion", "UserVersion", in this order.
QDomElement writeRevision(QDomElement element, int major, int minor, int user);
QDomElement writeRevision(QDomElement element, const kvnRevision& revision);
// "xlate" = "true", "UID", then the text.
QDomElement writeLocalizedText(QDomElement element, const QString& uid, const QString& text);

// The first child's data when that is a text node, else a new text node.
void setElementText(QDomElement element, const QString& text);
void setElementUid(QDomElement element, const QString& uid);
void setElementTagName(QDomElement element, const QString& name);
void setMajorVersion(QDomElement element, int value);
void setMinorVersion(QDomElement element, int value);
void setUserVersion(QDomElement element, int value);

// "true" in any letter case.
bool kvnCuiIsTrue(const QString& value);

#endif
