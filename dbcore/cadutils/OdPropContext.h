#ifndef OD_PROP_CONTEXT_H
#define OD_PROP_CONTEXT_H

// The writer of XML property descriptions. A context stands for one element
// being written: a source gets the root context (empty name, so it writes no
// line of its own), asks it for children, sets their attributes and lets
// them go in reverse order of making. An element is written into its
// parent's buffer when its last handle goes; a description is the pre-order
// list of the named elements, one per line:
//
//   <depth blanks><Property Path="..." Name="..." attr="value" ... />CR LF
//
// Every attribute value is escaped exactly once ("&" first).
//
//   bool MySource::getPropertyValues(OdPropContext& root) const
//   {
//     OdPropContext general = root.addCategory(OD_T("General"));
//     general.addProperty(OD_T("Width"), OD_T("2.5"), OD_T("double")).setVisibleName(OD_T("Width"));
//     return true;
//   }
#include "OdRxObject.h"
#include "OdSharedPtr.h"
#include "OdString.h"
#include "OdVariant.h"
#include "OdDbObjectId.h"

#include <list>

class OdPropBase;
class OdDbFullSubentPath;

class OdPropContext
{
public:
  typedef OdSharedPtr<OdString> Buffer;

  OdPropContext(Buffer& output, OdPropBase* source, const OdString& path, const OdString& name,
                int depth, const OdString& tag);
  // A second handle on the same element: only the handle that goes last writes.
  OdPropContext(const OdPropContext& other);
  OdPropContext& operator=(const OdPropContext&) = delete;
  virtual ~OdPropContext();

  // name="value" (escaped) and one blank.
  OdPropContext& attr(const OdString& name, const OdString& value);
  // name="<value in decimal>".
  OdPropContext& attr(const OdString& name, OdInt64 value);
  // name="<address in decimal>": how a control finds an object it is given.
  OdPropContext& attrPointer(const OdString& name, const void* pointer);
  // Description lines written elsewhere, taken as they are, in order among
  // this element's children.
  void appendXml(const OdString& xml);

  OdPropContext addChild(const OdString& name);
  OdPropContext addCategory(const OdString& name);
  OdPropContext addProperty(const OdString& name, const OdString& value, const OdString& type);
  OdPropContext addButton(const OdString& name, const OdString& visibleName);
  OdPropContext addRadio(const OdString& name, const OdString& visibleName, bool selected);
  OdPropContext addToolbar(const OdString& name);

  // Presentation attributes.
  OdPropContext& setExpandable(bool flag);
  OdPropContext& setExpanded(bool flag);
  OdPropContext& setIsCurrent(bool flag);
  OdPropContext& setFixedHeight(bool flag);
  OdPropContext& setFixedWidth(bool flag);
  OdPropContext& setFixedSize(bool flag);
  OdPropContext& setDisabled();
  // Enabled="true" or "false".
  OdPropContext& setEnabled(bool enabled);
  // Hidden="true" when not shown, else "false".
  OdPropContext& setVisible(bool shown);
  OdPropContext& setImageSize(int size);
  OdPropContext& setImageHeight(int height);
  OdPropContext& setImageWidth(int width);
  OdPropContext& setMaxWidth(int width);
  OdPropContext& setMinWidth(int width);
  // "Min" and "Max", "step" as doubles ("%g"); "decimals" in decimal.
  OdPropContext& setMinMax(double min, double max);
  OdPropContext& setStep(double step);
  OdPropContext& setDecimals(int decimals);
  // add_spacer="true" or "false".
  OdPropContext& addSpacer(bool flag);
  // 1: "horizontal", any other value "vertical".
  OdPropContext& setLayout(int layout);
  OdPropContext& setVisibleName(const OdString& name);
  // "alignment" and "label_align" from Qt alignment flags: 1 "left", 2 "right",
  // 4 or 132 "center", 8 "fill", anything else empty.
  OdPropContext& setAlignment(int flags);
  OdPropContext& setLabelAlignment(int flags);
  OdPropContext& setButtonText(const OdString& text);
  OdPropContext& setMerge(bool flag);
  // SubEntPath: the handles joined by ",", "_", the type, "_", the index;
  // empty for a path without objects.
  OdPropContext& setSubEntPath(const OdDbFullSubentPath& path);
  // The same from the path's parts.
  OdPropContext& setSubEntPath(const OdDbObjectIdArray& ids, int type, int index);

  // "&", the double quote, the apostrophe, "<" and ">" as entities.
  static OdString escapeXml(const OdString& text);
  // The text of an alignment attribute for Qt alignment flags.
  static OdString alignmentText(int flags);
  // The text of a value: strings as they are, booleans "true"/"false",
  // integers in decimal (unsigned when asked), reals through the source's
  // units formatter for "distance" and "angle" (else "%g"), lists of 32-bit
  // integers joined by ";", anything else empty.
  static OdString valueToString(const OdPropBase* source, const OdVariant& value,
                                const OdString& type, bool asUnsigned = false);
  // The text of the sub-entity path attribute.
  static OdString subEntPathText(const OdDbFullSubentPath& path);

  const OdString& path() const { return m_path; }
  const OdString& name() const { return m_name; }
  OdPropBase* source() const { return m_source; }
  int depth() const { return m_depth; }

private:
  OdPropBase* m_source;
  int m_depth;
  Buffer m_output;
  std::list<Buffer> m_children;
  OdString m_text;
  OdString m_tag;
  OdString m_path;
  OdString m_name;
  OdRxObjectPtr m_object;
  OdString m_tail;
};

class QLayout;
// A category whose page shows the widgets of a live layout: VisibleName
// empty, not expandable, the layout's address in "qlayoutaddr".
OdPropContext addLayoutCategory(OdPropContext& context, const OdString& name, const QLayout* layout);

// The document form of a description: the declaration line, the root
// element around it (root "Properties" when empty); a description that holds
// a declaration or the root element already is not wrapped again.
OdString wrapDescription(const OdString& description, const OdString& rootName = OdString());

#endif
