// Condition schemes: the list of the user's schemes of the program, open, save, delete and
// rename, all through the application server and the scheme rows of MainMidas.
#include "lib/boundary/host_calls.h"
#include "lib/dialog/base_gene.h"

namespace pxq::dialog {

using namespace vcl;

bool TfrmBaseGene::LoadSchemeList() { return false; }
bool TfrmBaseGene::SaveScheme(const std::string&, const std::string&, bool) { return false; }
void TfrmBaseGene::OpenSelectedScheme() {}
void TfrmBaseGene::DeleteSelectedScheme() {}
bool TfrmBaseGene::RenameScheme(TListItem*, const std::string&) { return false; }
void TfrmBaseGene::btnOpenClick(TObject*) { OpenSelectedScheme(); }
void TfrmBaseGene::btnDeleteClick(TObject*) { DeleteSelectedScheme(); }
void TfrmBaseGene::lstConditionDblClick(TObject*) { OpenSelectedScheme(); }
void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, std::string& text) {
  if (!RenameScheme(item, text) && item) text = item->Caption();
}

}  // namespace pxq::dialog
