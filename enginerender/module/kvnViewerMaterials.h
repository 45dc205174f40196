/*
 * Fixes the built-in material catalogue at compile time: a table of name pairs, its length, and
 * the resource folder the thumbnails are read from. The engine name is both the identifier and the
 * stem of the thumbnail file, so a path is made by joining folder, name and ".jpg". The position
 * in the table carries meaning too, because the asset tests read entries by index. As inline
 * constexpr data it can be included in several sources without a second definition and without any
 * start-up order to respect.
 */
#ifndef KVN_VIEWER_MATERIALS_H
#define KVN_VIEWER_MATERIALS_H

// The materials built into the real-time viewer, in catalogue order: the
// engine's name and the name shown to the user. The thumbnail of each is a
// compiled-in resource of the main program, drawn in the build.
#include <cstddef>

// Both members point at string literals, which live as long as the program, so entries can be
// copied freely and nothing has to be released.
struct kvnViewerMaterialName
{
  // Must be unique in the table and match its image: "M_Glass" leads to
  // ":/viewer_materials_thumbnails/M_Glass.jpg", so a rename here needs the same rename among the
  // resources.
  const char* name;
  // Kept apart from the name because it cannot be derived from it: "M_Water_Clean_100" is shown as
  // "Water Clean x100".
  const char* displayName;
};

// An entry put in the middle shifts the index of those after it; the asset tests pin positions 0,
// 18, 50 and 73.
inline constexpr kvnViewerMaterialName kViewerMaterials[] = {
    {"M_Basic_Wall", "Basic Wall"},
    {"M_Brick_Clay_Beveled", "Brick Clay Beveled"},
    {"M_Brick_Clay_Old", "Brick Clay Old"},
    {"M_Brick_Cut_Stone", "Brick Cut Stone"},
    {"M_Brick_Hewn_Stone", "Brick Hewn Stone"},
    {"M_Ceramic_Tile_Checker", "Ceramic Tile Checker"},
    {"M_CobbleStone_Pebble", "CobbleStone Pebble"},
    {"M_CobbleStone_Rough", "CobbleStone Rough"},
    {"M_CobbleStone_Smooth", "CobbleStone Smooth"},
    {"M_Concrete_Grime", "Concrete Grime"},
    {"M_Concrete_Panels", "Concrete Panels"},
    {"M_Concrete_Poured", "Concrete Poured"},
    {"M_Concrete_Tiles", "Concrete Tiles"},
    {"M_Glass", "Glass"},
    {"M_Ground_Grass", "Ground Grass"},
    {"M_Ground_Gravel", "Ground Gravel"},
    {"M_Ground_Moss", "Ground Moss"},
    {"M_Water_Clean", "Water Clean"},
    {"M_Water_Clean_100", "Water Clean x100"},
    {"M_Water_Clean_Cheaper", "Water Clean Cheaper"},
    {"M_Water_Opaque", "Water Opaque"},
    {"M_Water_Pixelated", "Water Pixelated"},
    {"M_Waterfall", "Waterfall"},
    {"M_Waterfall_100", "Waterfall x100"},
    {"M_Waterfall_Cheaper", "Waterfall Cheaper"},
    {"M_Waterfall_Foam", "Waterfall Foam"},
    {"M_WaterPond_100", "Water Pond x100"},
    {"M_WaterSplash", "Water Splash"},
    {"M_Lake", "Lake"},
    {"M_Lake_Cheaper", "Lake Cheaper"},
    {"M_Ocean", "Ocean"},
    {"M_Ocean_100", "Ocean x100"},
    {"M_Ocean_Cheaper", "Ocean Cheaper"},
    {"M_Ocean_Distance", "Ocean Distance"},
    {"M_Ocean_Radial", "Ocean Radial"},
    {"M_Ocean_Radial_Cheaper", "Ocean Radial Cheaper"},
    {"M_PondScum", "Pond Scum"},
    {"M_PondScum_Cheaper", "Pond Scum Cheaper"},
    {"M_Rapids", "Rapids"},
    {"M_Rapids_100", "Rapids x100"},
    {"M_Rapids_Cheaper", "Rapids Cheaper"},
    {"M_RapidsBank", "Rapids Bank"},
    {"M_River", "River"},
    {"M_River_100", "River x100"},
    {"M_River_Cheaper", "River Cheaper"},
    {"M_River_Rock", "River Rock"},
    {"M_Riverbank", "Riverbank"},
    {"MIC_Lake_Waterfall", "Lake Waterfall"},
    {"MIC_Lake_Waterfall_Cheaper", "Lake Waterfall Cheaper"},
    {"MIC_Riverbank_Pond", "Riverbank Pond"},
    {"MIC_Waterfall_Arc", "Waterfall Zid"},
    {"MIC_Waterfall_Arc_2", "Waterfall Arc2"},
    {"MIC_Waterfall_Arc_Cheaper", "Waterfall Zid Cheaper"},
    {"M_Metal_Brushed_Nickel", "Metal Brushed Nickel"},
    {"M_Metal_Burnished_Steel", "Metal Burnished Steel"},
    {"M_Metal_Chrome", "Metal Chrome"},
    {"M_Metal_Copper", "Metal Copper"},
    {"M_Metal_Gold", "Metal Gold"},
    {"M_Metal_Rust", "Metal Rust"},
    {"M_Metal_Steel", "Metal Steel"},
    {"M_Rock_Basalt", "Rock Basalt"},
    {"M_Rock_Marble_Polished", "Rock Marble Polished"},
    {"M_Rock_Sandstone", "Rock Sandstone"},
    {"M_Rock_Slate", "Rock Slate"},
    {"M_Sand", "Sand"},
    {"M_Tech_Checker_Dot", "Tech Checker Dot"},
    {"M_Tech_Hex_Tile", "Tech Hex Tile"},
    {"M_Tech_Hex_Tile_Pulse", "Tech Hex Tile Pulse"},
    {"M_Tech_Panel", "Tech Panel"},
    {"M_Wood_Floor_Walnut_Polished", "Wood Floor Walnut Polished"},
    {"M_Wood_Floor_Walnut_Worn", "Wood Floor Walnut Worn"},
    {"M_Wood_Oak", "Wood Oak"},
    {"M_Wood_Pine", "Wood Pine"},
    {"M_Wood_Walnut", "Wood Walnut"},
};
// Follows the table by itself: with 8-byte pointers, 74 entries of 16 bytes make 1184 / 16 = 74.
// The tests spell out 74 and must be changed with the table.
inline constexpr std::size_t kViewerMaterialCount = sizeof(kViewerMaterials) / sizeof(kViewerMaterials[0]);

// Where the thumbnail of a built-in material lies: this, the name and ".jpg".
inline constexpr const char* kViewerMaterialThumbnailFolder = ":/viewer_materials_thumbnails/";

#endif
