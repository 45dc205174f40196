/*
 * Turns one macro list of command names into everything the commands need: body declarations,
 * command classes, member objects and the pointer list. The list is expanded with a different
 * helper macro for each purpose, so a new entry needs only its line there and a definition of its
 * body function. At run time the command stack calls execute on a member object, which passes the
 * context on to the body. The two constexpr string helpers work out a command's undo flag from its
 * name.
 */
#ifndef KVN_DRAFT_TOOLS_COMMANDS_H
#define KVN_DRAFT_TOOLS_COMMANDS_H

// The commands of the draft tools, all in the group "vIraz", in their
// registration order: X(name, body). The class of a command is
// "_" + name + "_cmd"; it hands its run to the body "_" + body + "_func",
// which its feature defines ("extend" runs the body of "trim").
#include "OdEdCommand.h"
#include "OdStaticRxObject.h"

#include <vector>

#define KVN_DRAFTTOOLS_COMMAND_GROUP "vIraz"

// The first argument becomes the command's class, member and global name, the second picks the
// function it runs. First arguments must be unique, since a repeated one would define the same
// class twice; second arguments may repeat.
#define KVN_DRAFTTOOLS_COMMANDS(X) \
  X(StretchVec, StretchVec) \
  X(StretchVecInd, StretchVecInd) \
  X(Stretch, Stretch) \
  X(xScale, xScale) \
  X(pointmode, pointmode) \
  X(pointsize, pointsize) \
  X(hldele, hldele) \
  X(hlhide, hlhide) \
  X(hlshow, hlshow) \
  X(haxis, haxis) \
  X(hlx, hlx) \
  X(hly, hly) \
  X(hlz, hlz) \
  X(hlo, hlo) \
  X(hltp, hltp) \
  X(hlover, hlover) \
  X(hlrect, hlrect) \
  X(hl2p, hl2p) \
  X(hlrad, hlrad) \
  X(hltaa, hltaa) \
  X(hlta, hlta) \
  X(hlpoint, hlpoint) \
  X(hlpm, hlpm) \
  X(hlper, hlper) \
  X(hlb, hlb) \
  X(hltan, hltan) \
  X(hlpara, hlpara) \
  X(hlparad, hlparad) \
  X(hldiv, hldiv) \
  X(hldist, hldist) \
  X(hls2p, hls2p) \
  X(hlpro, hlpro) \
  X(hlang, hlang) \
  X(hlarc123, hlarc123) \
  X(hlarc132, hlarc132) \
  X(hlat13, hlat13) \
  X(hlc2p, hlc2p) \
  X(hlc3p, hlc3p) \
  X(hlc2pe, hlc2pe) \
  X(hlc2pr, hlc2pr) \
  X(hlc2er, hlc2er) \
  X(hlc3e, hlc3e) \
  X(hlc2ep, hlc2ep) \
  X(blank_selected, blank_selected) \
  X(blank_unselected, blank_unselected) \
  X(blank_unblank, blank_unblank) \
  X(blank_unblank_all, blank_unblank_all) \
  X(blank_reverse, blank_reverse) \
  X(select_inverse, select_inverse) \
  X(select_all, select_all) \
  X(select_delete, select_delete) \
  X(select_by_sample_type, select_by_sample_type) \
  X(select_by_type, select_by_type) \
  X(select_by_layer, select_by_layer) \
  X(select_by_linetype, select_by_linetype) \
  X(select_by_lineweight, select_by_lineweight) \
  X(select_by_color, select_by_color) \
  X(select_by_hyperlink, select_by_hyperlink) \
  X(select_by_text, select_by_text) \
  X(select_by_polygon, select_by_polygon) \
  X(select_by_fence, select_by_fence) \
  X(select_smart, select_smart) \
  X(unselect_all, unselect_all) \
  X(unselect_by_sample_type, unselect_by_sample_type) \
  X(unselect_by_type, unselect_by_type) \
  X(unselect_by_layer, unselect_by_layer) \
  X(unselect_by_linetype, unselect_by_linetype) \
  X(unselect_by_lineweight, unselect_by_lineweight) \
  X(unselect_by_color, unselect_by_color) \
  X(unselect_by_hyperlink, unselect_by_hyperlink) \
  X(unselect_by_text, unselect_by_text) \
  X(unselect_by_polygon, unselect_by_polygon) \
  X(unselect_by_fence, unselect_by_fence) \
  X(dimension_style_manager, dimension_style_manager) \
  X(dimension_linear, dimension_linear) \
  X(dimension_create_template, dimension_create_template) \
  X(dimension_break, dimension_break) \
  X(dimension_join, dimension_join) \
  X(dimension_sumup, dimension_sumup) \
  X(dimension_reset_templates, dimension_reset_templates) \
  X(dimension_apply, dimension_apply) \
  X(dimension_arc3p2l, dimension_arc3p2l) \
  X(dimension_rad_dia, dimension_rad_dia) \
  X(pline, pline) \
  X(pline_cont, pline_cont) \
  X(dist, dist) \
  X(copy, copy) \
  X(move, move) \
  X(rotate, rotate) \
  X(scale, scale) \
  X(mirror, mirror) \
  X(moveto, moveto) \
  X(wipeout, wipeout) \
  X(draworder_front, draworder_front) \
  X(draworder_back, draworder_back) \
  X(draworder_above, draworder_above) \
  X(draworder_under, draworder_under) \
  X(group_create, group_create) \
  X(group_ungroup, group_ungroup) \
  X(group_add, group_add) \
  X(group_remove, group_remove) \
  X(group_rename, group_rename) \
  X(corner, corner) \
  X(fillet, fillet) \
  X(chamfer, chamfer) \
  X(trim, trim) \
  X(extend, trim)

#define KVN_DRAFTTOOLS_DECLARE_BODY(Name, Body) void _##Name##_func(OdEdCommandContext* pCmdCtx);
// Passes the body name on and ignores the command name. The entry for "extend" thus declares
// _trim_func a second time, which C++ allows for a function declaration.
#define KVN_DRAFTTOOLS_BODY_OF(Name, Body) KVN_DRAFTTOOLS_DECLARE_BODY(Body, Body)
KVN_DRAFTTOOLS_COMMANDS(KVN_DRAFTTOOLS_BODY_OF)
#undef KVN_DRAFTTOOLS_BODY_OF

constexpr bool kvnDraftStartsWith(const char* text, const char* start)
{
  // The end of start means a match, so an empty start fits any text. If text ends first, its
  // terminating zero differs from the next character of start and the recursion stops before
  // reading past it. "scale" against "select_" fails at the second letter.
  return !*start || (*text == *start && kvnDraftStartsWith(text + 1, start + 1));
}
constexpr bool kvnDraftSameText(const char* a, const char* b)
{
  // Equal only if both strings reach their terminating zero together; a string that is merely the
  // beginning of the other fails where it ends.
  return *a == *b && (!*a || kvnDraftSameText(a + 1, b + 1));
}
// Whether a command only changes the selection ("select_..." and
// "unselect_..." but "select_delete"): it is no undo step of its own.
constexpr bool kvnDraftSelectsOnly(const char* name)
{
  // "select_all" and "unselect_by_type" give true; "copy" fails both prefixes, and "select_delete"
  // passes the first but is ruled out by the last test.
  return (kvnDraftStartsWith(name, "select_") || kvnDraftStartsWith(name, "unselect_")) &&
         !kvnDraftSameText(name, "select_delete");
}

// #Name puts the entry's exact spelling, case included, into the global name, so "xScale" keeps
// its capital. For the last entry this makes a class _extend_cmd that reports the name "extend"
// but runs _trim_func. The flags are added to those of OdEdCommand, not put in their place.
#define KVN_DRAFTTOOLS_DECLARE_COMMAND(Name, Body)                                                  \
  class _##Name##_cmd : public OdEdCommand                                                         \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OdString(KVN_DRAFTTOOLS_COMMAND_GROUP); }   \
    OdString globalName() const override { return OdString(OD_T(#Name)); }                         \
    OdInt32 flags() const override                                                                 \
    {                                                                                              \
      return OdEdCommand::flags() | (kvnDraftSelectsOnly(#Name) ? OdEdCommand::kNoUndoMarker : 0); \
    }                                                                                              \
    void execute(OdEdCommandContext* pCmdCtx) override { _##Body##_func(pCmdCtx); }                \
  };
KVN_DRAFTTOOLS_COMMANDS(KVN_DRAFTTOOLS_DECLARE_COMMAND)
#undef KVN_DRAFTTOOLS_DECLARE_COMMAND

// One object of each command, in registration order; the command stack never
// deletes them.
class kvnDraftToolsCommands
{
public:
  kvnDraftToolsCommands();
  // m_all points at this object's own members, so the pointers in a copy would still lead to the
  // commands of the source object.
  kvnDraftToolsCommands(const kvnDraftToolsCommands&) = delete;
  kvnDraftToolsCommands& operator=(const kvnDraftToolsCommands&) = delete;

  // The pointers stay valid only as long as this object lives; commands must be off the stack
  // before it is destroyed.
  const std::vector<OdEdCommand*>& all() const { return m_all; }

private:
// The commands are plain members whose lifetime is that of this object, not of their reference
// counts.
#define KVN_DRAFTTOOLS_MEMBER(Name, Body) OdStaticRxObject<_##Name##_cmd> m_##Name;
  KVN_DRAFTTOOLS_COMMANDS(KVN_DRAFTTOOLS_MEMBER)
#undef KVN_DRAFTTOOLS_MEMBER
  std::vector<OdEdCommand*> m_all;
};

#endif
