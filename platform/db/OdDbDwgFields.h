#ifndef OD_DB_DWG_FIELDS_H
#define OD_DB_DWG_FIELDS_H

// Filing of one value by its type, and of one list of fields for both
// directions of a filer.
//
// odDbDwgWrite/odDbDwgRead take the filer call of the value's type: an id
// files as a hard pointer, a colour through its own filing, an entity colour
// and a transparency as their 32-bit words. A class that files plain fields
// names them once, in filing order, in a template both directions share:
//
//   template <class Self, class Io>
//   void OdDbThing::fileFields(Self& self, const Io& io)
//   {
//     io(self.m_name, self.m_height, odDbDwgChecked(self.m_mode, checkedMode));
//   }
//   dwgOutFields: fileFields(*this, OdDbDwgFieldsOut{pFiler});
//   dwgInFields:  fileFields(*this, OdDbDwgFieldsIn{pFiler});
//
// A value of a type without a filing call here does not compile, so every
// field says how it is filed.
#include "OdCmColor.h"
#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"

#include <type_traits>
#include <utility>

inline void odDbDwgWrite(OdDbDwgFiler* f, double v) { f->wrDouble(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, bool v) { f->wrBool(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdInt8 v) { f->wrInt8(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdUInt8 v) { f->wrUInt8(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdInt16 v) { f->wrInt16(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdUInt16 v) { f->wrUInt16(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdInt32 v) { f->wrInt32(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, OdUInt32 v) { f->wrUInt32(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdString& v) { f->wrString(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdDbObjectId& v) { f->wrHardPointerId(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdCmColor& v) { v.dwgOut(f); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdCmTransparency& v) { f->wrUInt32(v.serializeOut()); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdCmEntityColor& v) { f->wrUInt32(v.color()); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdGePoint2d& v) { f->wrPoint2d(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdGePoint3d& v) { f->wrPoint3d(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdGeVector2d& v) { f->wrVector2d(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdGeVector3d& v) { f->wrVector3d(v); }
inline void odDbDwgWrite(OdDbDwgFiler* f, const OdGeScale3d& v) { f->wrScale3d(v); }

inline void odDbDwgRead(OdDbDwgFiler* f, double& v) { v = f->rdDouble(); }
inline void odDbDwgRead(OdDbDwgFiler* f, bool& v) { v = f->rdBool(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdInt8& v) { v = f->rdInt8(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdUInt8& v) { v = f->rdUInt8(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdInt16& v) { v = f->rdInt16(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdUInt16& v) { v = f->rdUInt16(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdInt32& v) { v = f->rdInt32(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdUInt32& v) { v = f->rdUInt32(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdString& v) { v = f->rdString(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdDbObjectId& v) { v = f->rdHardPointerId(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdCmColor& v) { v.dwgIn(f); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdCmTransparency& v) { v.serializeIn(f->rdUInt32()); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdCmEntityColor& v)
{
  OdCmEntityColor read;
  read.setColor(f->rdUInt32());
  v = read;
}
inline void odDbDwgRead(OdDbDwgFiler* f, OdGePoint2d& v) { v = f->rdPoint2d(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdGePoint3d& v) { v = f->rdPoint3d(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdGeVector2d& v) { v = f->rdVector2d(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdGeVector3d& v) { v = f->rdVector3d(); }
inline void odDbDwgRead(OdDbDwgFiler* f, OdGeScale3d& v) { v = f->rdScale3d(); }

// Values filed through a call of their own rather than the one of their type:
// an entity's thickness and extrusion, ids of another kind than a hard pointer.
template <class T, auto Write, auto Read>
struct OdDbDwgKindField
{
  T& value;
};
template <class T, auto Write, auto Read>
void odDbDwgWrite(OdDbDwgFiler* f, const OdDbDwgKindField<T, Write, Read>& field)
{
  (f->*Write)(field.value);
}
template <class T, auto Write, auto Read>
void odDbDwgRead(OdDbDwgFiler* f, const OdDbDwgKindField<T, Write, Read>& field)
{
  field.value = (f->*Read)();
}
template <class T>
OdDbDwgKindField<T, &OdDbDwgFiler::wrThickness, &OdDbDwgFiler::rdThickness> odDbDwgThickness(T& value)
{
  return {value};
}
template <class T>
OdDbDwgKindField<T, &OdDbDwgFiler::wrExtrusion, &OdDbDwgFiler::rdExtrusion> odDbDwgExtrusion(T& value)
{
  return {value};
}
template <class T>
OdDbDwgKindField<T, &OdDbDwgFiler::wrSoftPointerId, &OdDbDwgFiler::rdSoftPointerId> odDbDwgSoftPointer(T& value)
{
  return {value};
}

// A value filed by a pair of functions of its own: write(filer, value) and
// read(filer, value).
template <class T, class W, class R>
struct OdDbDwgCustomField
{
  T& value;
  W write;
  R read;
};
template <class T, class W, class R>
OdDbDwgCustomField<T, W, R> odDbDwgBy(T& value, W write, R read)
{
  return {value, write, read};
}
template <class T, class W, class R>
void odDbDwgWrite(OdDbDwgFiler* f, const OdDbDwgCustomField<T, W, R>& field)
{
  field.write(f, field.value);
}
template <class T, class W, class R>
void odDbDwgRead(OdDbDwgFiler* f, const OdDbDwgCustomField<T, W, R>& field)
{
  field.read(f, field.value);
}

// A field whose value read is passed through check before it is stored:
// check returns the value to keep, or throws to refuse the record.
template <class T, class F>
struct OdDbDwgCheckedField
{
  T& value;
  F check;
};
template <class T, class F>
OdDbDwgCheckedField<T, F> odDbDwgChecked(T& value, F check)
{
  return {value, check};
}
template <class T, class F>
void odDbDwgWrite(OdDbDwgFiler* f, const OdDbDwgCheckedField<T, F>& field)
{
  odDbDwgWrite(f, field.value);
}
template <class T, class F>
void odDbDwgRead(OdDbDwgFiler* f, const OdDbDwgCheckedField<T, F>& field)
{
  T value{};
  odDbDwgRead(f, value);
  field.value = field.check(value);
}

// An enumeration kept in an integer field: a value read outside first..last
// refuses the record (odDbCheckedEnum).
template <class T, class E>
auto odDbDwgCheckedEnum(T& value, E first, E last, const wchar_t* what)
{
  typedef typename std::remove_const<T>::type Value;
  return odDbDwgChecked(value, [=](Value read) { return Value(odDbCheckedEnum(read, first, last, what)); });
}

// The kind each field of a fixed size reads as, for the database's own
// filer, which reads a list of them in one bounded step (readFixed): the
// plain types as their odDbDwgRead reads them, and the kind fields.
template <class T>
constexpr OdDbTaggedFiler::Kind odDbDwgFixedKind()
{
  typedef OdDbTaggedFiler F;
  return std::is_same_v<T, double>         ? F::kDouble
         : std::is_same_v<T, bool>         ? F::kBool
         : std::is_same_v<T, OdInt8>       ? F::kInt8
         : std::is_same_v<T, OdUInt8>      ? F::kUInt8
         : std::is_same_v<T, OdInt16>      ? F::kInt16
         : std::is_same_v<T, OdUInt16>     ? F::kUInt16
         : std::is_same_v<T, OdInt32>      ? F::kInt32
         : std::is_same_v<T, OdUInt32>     ? F::kUInt32
         : std::is_same_v<T, OdDbObjectId> ? F::kHardPointerId
         : std::is_same_v<T, OdGePoint2d>  ? F::kPoint2d
         : std::is_same_v<T, OdGePoint3d>  ? F::kPoint3d
         : std::is_same_v<T, OdGeVector2d> ? F::kVector2d
         : std::is_same_v<T, OdGeVector3d> ? F::kVector3d
         : std::is_same_v<T, OdGeScale3d>  ? F::kScale3d
                                           : F::Kind(0);
}
template <class T, class = std::enable_if_t<odDbDwgFixedKind<T>() != OdDbTaggedFiler::Kind(0)>>
OdDbTaggedFiler::Fixed<T> odDbDwgFixed(T& v)
{
  return {odDbDwgFixedKind<T>(), v};
}
template <class T>
OdDbTaggedFiler::Fixed<T> odDbDwgFixed(const OdDbDwgKindField<T, &OdDbDwgFiler::wrThickness, &OdDbDwgFiler::rdThickness>& f)
{
  return {OdDbTaggedFiler::kThickness, f.value};
}
template <class T>
OdDbTaggedFiler::Fixed<T> odDbDwgFixed(const OdDbDwgKindField<T, &OdDbDwgFiler::wrExtrusion, &OdDbDwgFiler::rdExtrusion>& f)
{
  return {OdDbTaggedFiler::kExtrusion, f.value};
}
template <class T>
OdDbTaggedFiler::Fixed<T> odDbDwgFixed(
    const OdDbDwgKindField<T, &OdDbDwgFiler::wrSoftPointerId, &OdDbDwgFiler::rdSoftPointerId>& f)
{
  return {OdDbTaggedFiler::kSoftPointerId, f.value};
}
// Whether a field list reads in one step: every field of a fixed size.
template <class T, class = void>
struct OdDbDwgIsFixed : std::false_type
{
};
template <class T>
struct OdDbDwgIsFixed<T, std::void_t<decltype(odDbDwgFixed(std::declval<T&>()))>> : std::true_type
{
};

// The two directions of a field list: each writes or reads its fields in
// the order given.
struct OdDbDwgFieldsOut
{
  OdDbDwgFiler* pFiler;
  template <class... T>
  void operator()(const T&... values) const
  {
    (odDbDwgWrite(pFiler, values), ...);
  }
};
struct OdDbDwgFieldsIn
{
  OdDbDwgFiler* pFiler;
  template <class... T>
  void operator()(T&&... values) const
  {
    if constexpr ((OdDbDwgIsFixed<std::remove_reference_t<T>>::value && ...))
    {
      OdDbTaggedFiler* pPlain = pFiler->plainTaggedFiler();
      if (pPlain && pPlain->readFixed(odDbDwgFixed(values)...))
        return;
    }
    (odDbDwgRead(pFiler, std::forward<T>(values)), ...);
  }
};

#endif
