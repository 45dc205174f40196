/*
 * Supplies one fixed IFC model as STEP data lines, so that tests of different readers can look up
 * the same instances by number. The text holds only the body of a DATA section; a caller has to
 * put header and end lines around it, as stepFile does, before it can be parsed. The instances
 * hang together by # references, and a reader that starts from a wall, slab or column reaches the
 * rest through the relation instances. Since tests find instances by number, a changed number or
 * reference changes what they read, and an added instance needs an unused number.
 */
#ifndef KVN_IFC_READER_BUILDING_H
#define KVN_IFC_READER_BUILDING_H

// A small IFC 4.3 building for the attribute, relation, set and material
// readers: walls with openings filled by a door and a window, a slab with
// coverings, surface features and a space boundary, a connection realised
// by a fastener, an interference, a wall type with its own set and material,
// a layered wall with offsets, a column with a tapering profile set and a
// composite profile, a constituent set, a material list and a material with
// properties. Numbers are the instances'.
#include <string>

namespace kvntest
{
// The lines are adjacent string literals that the language joins into one, and each call returns a
// fresh string of it. Each line ends with a semicolon and a line feed, the last one included,
// because stepFile puts ENDSEC straight after the data. The walls carry nine attributes, so the
// text fits IFC 4 and later but not IFC2X3, whose walls have eight. Being inline lets several test
// sources include the header without a duplicate definition.
inline std::string readerBuilding()
{
  // The order of the lines is free, as references may point forward: #38 types wall #40 before it
  // is written. Wall #1 has hole #2 through #3, and #5 puts door #4 in it. Set #11 belongs to door
  // and window, set #13 to the door alone, whose area 1.89 is 2.1 times 0.9. Wall #1 reaches
  // material #39 through its type #37; wall #40 shares that type but has its own usage #46, with
  // layers of 0.2 and 0.115. Column #50 leads through #59 to two profile sets, #56 and #58.
  return "#1=IFCWALL('0000000000000000000001',$,'Wall A',$,$,$,$,'W-A',.SOLIDWALL.);\n"
         "#2=IFCOPENINGELEMENT('0000000000000000000002',$,'Door hole',$,$,$,$,$,.OPENING.);\n"
         "#3=IFCRELVOIDSELEMENT('0000000000000000000003',$,'Voids 1',$,#1,#2);\n"
         "#4=IFCDOOR('0000000000000000000004',$,'Garden door',$,$,$,$,'D1',2.1,0.9,.DOOR.,$,$);\n"
         "#5=IFCRELFILLSELEMENT('0000000000000000000005',$,$,$,#2,#4);\n"
         "#6=IFCOPENINGELEMENT('0000000000000000000006',$,$,$,$,$,$,$,$);\n"
         "#7=IFCRELVOIDSELEMENT('0000000000000000000007',$,$,$,#1,#6);\n"
         "#8=IFCWINDOW('0000000000000000000008',$,'Kitchen window',$,$,$,$,'WI1',1.2,1.,.WINDOW.,$,$);\n"
         "#9=IFCRELFILLSELEMENT('0000000000000000000009',$,$,$,#6,#8);\n"
         "#10=IFCPROPERTYSINGLEVALUE('Sill Height',$,IFCLENGTHMEASURE(0.9),$);\n"
         "#11=IFCPROPERTYSET('0000000000000000000011',$,'Constraints',$,(#10));\n"
         "#12=IFCPROPERTYSINGLEVALUE('Area',$,IFCAREAMEASURE(1.89),$);\n"
         "#13=IFCPROPERTYSET('0000000000000000000013',$,'Dimensions',$,(#12));\n"
         "#14=IFCRELDEFINESBYPROPERTIES('0000000000000000000014',$,$,$,(#4,#8),#11);\n"
         "#15=IFCRELDEFINESBYPROPERTIES('0000000000000000000015',$,$,$,(#4),#13);\n"
         "#20=IFCSLAB('0000000000000000000020',$,'Terrace slab',$,$,$,$,$,.FLOOR.);\n"
         "#21=IFCCOVERING('0000000000000000000021',$,'Tiles',$,$,$,$,$,.FLOORING.);\n"
         "#22=IFCCOVERING('0000000000000000000022',$,'Screed',$,$,$,$,$,$);\n"
         "#23=IFCCOVERING('0000000000000000000023',$,$,$,$,$,$,$,.INSULATION.);\n"
         "#24=IFCRELCOVERSBLDGELEMENTS('0000000000000000000024',$,'Covers',$,#20,(#21,#22,#23));\n"
         "#25=IFCSPACE('0000000000000000000025',$,'Living',$,$,$,$,'Living room',.ELEMENT.,.INTERNAL.,3.5);\n"
         "#26=IFCRELSPACEBOUNDARY('0000000000000000000026',$,$,$,#25,#20,$,.PHYSICAL.,.INTERNAL.);\n"
         "#27=IFCEXTERNALSPATIALELEMENT('0000000000000000000027',$,'Garden',$,$,$,$,$,.EXTERNAL.);\n"
         "#28=IFCRELSPACEBOUNDARY('0000000000000000000028',$,$,$,#27,#1,$,.NOTDEFINED.,.EXTERNAL.);\n"
         "#29=IFCSURFACEFEATURE('0000000000000000000029',$,'Mark A',$,$,$,$,$,$);\n"
         "#30=IFCSURFACEFEATURE('0000000000000000000030',$,'Mark B',$,$,$,$,$,.MARK.);\n"
         "#31=IFCRELADHERESTOELEMENT('0000000000000000000031',$,$,$,#20,(#29,#30));\n"
         "#32=IFCFASTENER('0000000000000000000032',$,'Bolt',$,$,$,$,'F1',$);\n"
         "#33=IFCRELCONNECTSWITHREALIZINGELEMENTS('0000000000000000000033',$,'Bolted',$,$,#1,#20,(#32),'bolted');\n"
         "#34=IFCRELINTERFERESELEMENTS('0000000000000000000034',$,$,$,#20,#1,$,'clash',.U.,$);\n"
         "#35=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
         "#36=IFCPROPERTYSET('0000000000000000000036',$,'Pset_WallCommon',$,(#35));\n"
         "#37=IFCWALLTYPE('0000000000000000000037',$,'Brick wall',$,$,(#36),$,$,$,.SOLIDWALL.);\n"
         "#38=IFCRELDEFINESBYTYPE('0000000000000000000038',$,$,$,(#1,#40),#37);\n"
         "#39=IFCMATERIAL('Brick',$,'Masonry');\n"
         "#40=IFCWALL('0000000000000000000040',$,'Wall B',$,$,$,$,$,$);\n"
         "#41=IFCRELASSOCIATESMATERIAL('0000000000000000000041',$,$,$,(#37),#39);\n"
         "#42=IFCMATERIAL('Concrete','Cast in place','Concrete');\n"
         "#43=IFCMATERIALLAYER(#42,0.2,.F.,'Core',$,'LoadBearing',1);\n"
         "#44=IFCMATERIALLAYERWITHOFFSETS(#39,0.115,.U.,$,$,$,$,.AXIS3.,(0.1,0.25));\n"
         "#45=IFCMATERIALLAYERSET((#43,#44),'Cavity',$);\n"
         "#46=IFCMATERIALLAYERSETUSAGE(#45,.AXIS2.,.POSITIVE.,-0.1,$);\n"
         "#47=IFCRELASSOCIATESMATERIAL('0000000000000000000047',$,$,$,(#40),#46);\n"
         "#50=IFCCOLUMN('0000000000000000000050',$,'Column',$,$,$,$,$,.COLUMN.);\n"
         "#51=IFCRECTANGLEPROFILEDEF(.AREA.,'R200',$,0.2,0.2);\n"
         "#52=IFCRECTANGLEPROFILEDEF(.AREA.,'R100',$,0.1,0.1);\n"
         "#53=IFCCOMPOSITEPROFILEDEF(.AREA.,'Combined',(#51,#52),'C1');\n"
         "#54=IFCMATERIALPROFILE('Steel profile',$,#55,#51,2,'Frame');\n"
         "#55=IFCMATERIAL('Steel',$,$);\n"
         "#56=IFCMATERIALPROFILESET('Column set',$,(#54),#53);\n"
         "#57=IFCMATERIALPROFILEWITHOFFSETS('Offset profile',$,#55,#52,$,$,(0.1,0.25));\n"
         "#58=IFCMATERIALPROFILESET('End set',$,(#57),$);\n"
         "#59=IFCMATERIALPROFILESETUSAGETAPERING(#56,5,$,#58,21);\n"
         "#60=IFCRELASSOCIATESMATERIAL('0000000000000000000060',$,$,$,(#50),#59);\n"
         "#61=IFCWALL('0000000000000000000061',$,'Wall C',$,$,$,$,$,$);\n"
         "#62=IFCMATERIALCONSTITUENT('Render',$,#42,0.333333333,'Finish');\n"
         "#63=IFCMATERIALCONSTITUENT($,$,#39,$,$);\n"
         "#64=IFCMATERIALCONSTITUENTSET('Plastered',$,(#62,#63));\n"
         "#65=IFCRELASSOCIATESMATERIAL('0000000000000000000065',$,$,$,(#61),#64);\n"
         "#66=IFCMEMBER('0000000000000000000066',$,'Rail',$,$,$,$,$,$);\n"
         "#67=IFCMATERIALLIST((#42,#55));\n"
         "#68=IFCRELASSOCIATESMATERIAL('0000000000000000000068',$,$,$,(#66),#67);\n"
         "#69=IFCPROPERTYSINGLEVALUE('Density',$,IFCMASSDENSITYMEASURE(2400.),$);\n"
         "#70=IFCMATERIALPROPERTIES('Pset_MaterialCommon',$,(#69),#42);\n"
         "#71=IFCQUANTITYLENGTH('Length',$,$,5.,$);\n"
         "#72=IFCQUANTITYCOUNT('Count',$,$,3,$);\n"
         "#73=IFCELEMENTQUANTITY('0000000000000000000073',$,'Qto_WallBaseQuantities',$,'gross',(#71,#72));\n"
         "#74=IFCRELDEFINESBYPROPERTIES('0000000000000000000074',$,$,$,(#1),#73);\n";
}
} // namespace kvntest

#endif
