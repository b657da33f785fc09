// The peers of the standard controls, by group. The view registers them all once, through
// RegisterStandardPeers; each group's source file defines its own registration.
#pragma once

namespace pxq::qt {

// Every standard peer: the plain control, the form, the containers and the groups below.
void RegisterStandardPeers();

void RegisterTextPeers();       // label, edit, spin edit, memo (text_peers.cpp)
void RegisterButtonPeers();     // buttons, check and radio boxes, tool buttons (button_peers.cpp)
void RegisterListPeers();       // combo box, list view, string grid (list_peers.cpp)
void RegisterAlignGridPeers();  // the aligned string grid (align_grid_peer.cpp)

}  // namespace pxq::qt
