#ifndef KVN_CUSTOM_GROUPS_H
#define KVN_CUSTOM_GROUPS_H

// The loaded customisation groups of the manager: the group names in load
// order, the groups by name and the file keys, with loading, copying and
// unloading; and the process-wide special-control factories.
#include "IkvnCustomization.h"
#include "kvnCustomGroup.h"

#include <QHash>
#include <QList>
#include <QStringList>

class kvnCustomGroups;

// The special item the registered factories build for the element; null when
// none claims it (it then becomes a plain item).
kvnMenuItemPtr createSpecialControl(kvnCustomGroup* group, const QDomElement& element);

class kvnCustomGroups
{
public:
  kvnCustomGroups() = default;
  ~kvnCustomGroups();
  kvnCustomGroups(const kvnCustomGroups&) = delete;
  kvnCustomGroups& operator=(const kvnCustomGroups&) = delete;

  // Loads one file; the group's name when it is enabled, else empty.
  QString loadFile(const QString& path);
  // Writes a disabled copy of a loaded group under a new name into the
  // per-user "/cui/" folder and loads it.
  bool copyGroup(const QString& sourceName, const QString& newName);
  // Where copyGroup writes the copy: the name with the characters that files
  // cannot carry turned into "_", and ".cui", in the per-user "cui" folder.
  static QString copyFilePath(const QString& newName);
  kvnCustomGroup* group(const QString& name) const;
  OdSharedPtr<kvnCustomGroup> groupHolder(const QString& name) const { return m_groups.value(name); }
  QString groupNameOfFile(const QString& path) const;
  QStringList groupNames() const { return m_groupNames; }
  QStringList enabledGroupNames() const;
  // Only disabled groups are removed (and their file when deleteFile).
  bool removeGroup(const QString& name, bool deleteFile);
  // Disables an enabled group; it stays loaded.
  bool unloadGroup(const QString& name);

  // The file key: the complete base name without "_24.1_16", and ".cui".
  static QString fileKey(const QString& path);

  // Factories in registration order; each once. Registering one adds the
  // macros of its menu identifiers to every group of this store that lacks them.
  void registerControlFactory(kvnICustomItemControlFactory* factory);
  static void unregisterControlFactory(kvnICustomItemControlFactory* factory);
  static QList<kvnICustomItemControlFactory::Control>& specialControls();
  static QList<kvnICustomItemControlFactory*>& controlFactories();

  // The manager that owns the store, handed to the factories; null for a
  // store of its own.
  IkvnCustomization* owner() const { return m_owner; }
  void setOwner(IkvnCustomization* owner) { m_owner = owner; }

private:
  IkvnCustomization* m_owner = nullptr;
  QStringList m_groupNames;
  QHash<QString, QString> m_fileNames;
  QHash<QString, OdSharedPtr<kvnCustomGroup>> m_groups;
};

#endif
