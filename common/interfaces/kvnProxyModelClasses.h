#ifndef KVN_PROXY_MODEL_CLASSES_H
#define KVN_PROXY_MODEL_CLASSES_H

// Filter classes a file property may name ("proxymodel") for its chooser.
// A module registers a class by its meta-object while it is loaded; a source
// writes the attribute text of the class, and the file control creates the
// filter only through an entry held here. Any other text names nothing.
#include <QString>

class QAbstractProxyModel;
class QObject;
struct QMetaObject;

namespace kvnProxyModelClasses {

// The class needs an invokable constructor taking the parent (QObject*).
// Answers the attribute text of the class; empty for a null meta-object.
QString registerClass(const QMetaObject* metaObject);
void unregisterClass(const QMetaObject* metaObject);
// The attribute text of a registered class, or empty.
QString attributeText(const QString& className);
QString attributeText(const QMetaObject* metaObject);
// A new filter of the class the text names, owned by parent; null when the
// text names no registered class or its instance is no proxy model.
QAbstractProxyModel* createProxy(const QString& attributeText, QObject* parent);

} // namespace kvnProxyModelClasses

#endif
