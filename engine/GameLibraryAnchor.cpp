// Gives the game library one translation unit of its own even before the
// subsystem folders add theirs.
namespace fm_anchor {
int gameLibraryAnchor = 0;
}
