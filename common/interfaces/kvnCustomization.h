#ifndef KVN_CUSTOMIZATION_H
#define KVN_CUSTOMIZATION_H

// The customisation model as the main program's shell uses it: the manager of
// the loaded customisation files ("kvn.CustomManager") and the menu control
// that lists the registered commands.
#include <QMetaType>
#include <QString>
#include <QStringList>

class QWidget;

// The customisation manager: loads customisation files by group and builds
// the ribbon, menus and toolbars from the enabled groups.
class kvnCustomization
{
public:
  virtual ~kvnCustomization() = default;

  static constexpr const char* serviceId() { return "kvn.CustomManager"; }

  // The name of the file's menu group ("CustSection/MenuGroup[@Name!='']");
  // empty when the path is empty, the file does not open or parse, or it
  // holds no named group.
  virtual QString loadGroupFile(const QString& path) = 0;
  // Loaded groups in load order, without the disabled ones.
  virtual QStringList loadedGroupNames() const = 0;
  // False when no such group is loaded or it is disabled already; otherwise
  // the group is disabled (and stays in memory).
  virtual bool unloadGroup(const QString& groupName) = 0;
  // Rebuilds the user interface from the enabled groups; with saveFirst false
  // the window state and recent-file lists are stored first.
  virtual void buildUi(bool saveFirst) = 0;
  // Stores the toolbars and the window state (flag 0: as the main window's
  // state step asks).
  virtual void saveState(int flag) { (void)flag; }
  // The customisation dialog over parent; a manager that has one emits its
  // signal configDialogAccepted() when the user accepts it.
  virtual void showConfigDialog(QWidget* parent) { (void)parent; }
  // Reads a loaded group's file again; false when no such group is loaded.
  virtual bool reloadGroup(const QString& groupName) { (void)groupName; return false; }
};

// A command macro of the customisation files; the user-interface builder
// puts one on each keyboard shortcut it makes (the shortcut's property
// "macro") and connects the shortcut to the main window's onMacroShortcut.
class kvnMenuMacro
{
public:
  virtual ~kvnMenuMacro() = default;
  virtual void execute() = 0;
};
Q_DECLARE_METATYPE(kvnMenuMacro*)

// The menu control of the registered commands. It holds its updates from its
// creation, so the command_added / command_removed broadcasts of start-up are
// ignored, and is rebuilt once when the modules are loaded.
class kvnMenuControlRegisteredCommands
{
public:
  virtual ~kvnMenuControlRegisteredCommands() = default;

  virtual void setUpdateHold(bool hold) = 0;
  virtual bool updateHold() const = 0;
  // Returns at once while the hold is set; otherwise rebuilds the menu.
  virtual void refresh(const QString& event, const QString& data) = 0;

  // The one instance of the process; null until the customisation model
  // creates it (and for programs without customisation).
  static kvnMenuControlRegisteredCommands*& instance()
  {
    static kvnMenuControlRegisteredCommands* s_instance = nullptr;
    return s_instance;
  }
};

#endif
