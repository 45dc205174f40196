#ifndef QJSON_MODEL_H
#define QJSON_MODEL_H

// A JSON document as a two-column tree ("Property", "Value"): one row per
// object member (in key order) or array element, scalar values editable in
// the Value column. Every scalar is kept as text, so a document that goes
// through the model comes back with all scalars as JSON strings. The empty
// model answers an empty JSON object.
#include "kvnItemModelOverrides.h"

#include <QAbstractItemModel>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

class JsonModelItem
{
public:
  explicit JsonModelItem(JsonModelItem* parent = nullptr) : m_parent(parent) {}

  void appendChild(std::unique_ptr<JsonModelItem> item) { m_children.push_back(std::move(item)); }
  JsonModelItem* child(int row) const;
  int childCount() const { return int(m_children.size()); }
  int row() const;
  JsonModelItem* parent() const { return m_parent; }
  const QString& key() const { return m_key; }
  const QString& value() const { return m_value; }
  QJsonValue::Type type() const { return m_type; }
  void setKey(const QString& key) { m_key = key; }
  void setValue(const QString& value) { m_value = value; }
  void setType(QJsonValue::Type type) { m_type = type; }

  // The tree of a value; null when it nests deeper than maxDepth.
  static std::unique_ptr<JsonModelItem> load(const QJsonValue& value, JsonModelItem* parent, int maxDepth = 64);
  // The node as JSON: objects and arrays of text leaves.
  QJsonValue toJson() const;

private:
  QString m_key = QStringLiteral("root");
  QString m_value;
  QJsonValue::Type m_type = QJsonValue::Object;
  std::vector<std::unique_ptr<JsonModelItem>> m_children;
  JsonModelItem* m_parent;
};

class QJsonModel : public QAbstractItemModel
{
public:
  explicit QJsonModel(QObject* parent = nullptr);
  QJsonModel(const QByteArray& json, QObject* parent = nullptr);
  QJsonModel(const QString& fileName, QObject* parent = nullptr);
  QJsonModel(QIODevice* device, QObject* parent = nullptr);
  ~QJsonModel() override;

  // False, with the model unchanged, for bytes that are not a JSON document.
  bool loadJson(const QByteArray& json);
  bool load(const QString& fileName);
  bool load(QIODevice* device);
  // An object document when the root is an object, else an array document.
  QJsonDocument json() const;
  bool save(const QString& fileName) const;
  // The first row under parent (the root when invalid) with the key, depth first when recursive.
  QModelIndex findKey(const QString& key, const QModelIndex& parent = QModelIndex(), bool recursive = false) const;

  KVN_ITEM_MODEL_OVERRIDES;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  JsonModelItem* itemAt(const QModelIndex& index) const;

  std::unique_ptr<JsonModelItem> m_root;
  QStringList m_headers;
};

#endif
