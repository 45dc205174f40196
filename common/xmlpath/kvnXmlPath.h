#ifndef KVN_XML_PATH_H
#define KVN_XML_PATH_H

// Element paths over Qt DOM trees (the customisation documents, the files of
// imported packages): steps separated by "/", each an element name or a
// wildcard pattern ("*", "?") with an optional condition in brackets,
// evaluated strictly left to right:
//   selectElement(doc, "CustSection/MenuGroup[@Name!='']")
//   selectElements(menu, "PopMenu*", false)
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// Every element reached from node by path, in document order; with firstOnly
// the walk stops at the first one.
QList<QDomElement> selectElements(const QDomNode& node, const QString& path, bool firstOnly);
// The first element of the path, or a null element.
QDomElement selectElement(const QDomNode& node, const QString& path);

// Whether the condition holds for the element. A text no token matches, or an
// operator that finds too few values, gives the syntax warning and false.
bool evaluateCondition(const QDomElement& element, const QString& expression);
// Consumes one token from the front of remaining and updates the stack; true
// while a token was taken and text remains.
bool evaluateConditionStep(const QDomElement& element, QString& remaining, QVector<QVariant>& stack);

// A tag name against a wildcard pattern ("*" any run, "?" one character).
bool kvnCuiWildcardMatch(const QString& pattern, const QString& name);

// Warnings of the queries (and of the customisation model) go to the drawing
// host services.
void kvnCuiWarning(const QString& text);

// The importers' spellings.
inline QDomElement firstElement(const QDomNode& node, const QString& path) { return selectElement(node, path); }
inline bool evaluatePredicate(const QDomElement& element, const QString& predicate)
{
  return evaluateCondition(element, predicate);
}
inline bool evaluateStep(const QDomElement& element, QString& remaining, QVector<QVariant>& stack)
{
  return evaluateConditionStep(element, remaining, stack);
}

#endif
