#pragma once
// Ids of the icons that the shared library carries for its dialogs (resource type "ICON").
enum DialogIconIds : unsigned {
    kIconLayer = 126,
    kIconTagSelected = 128,
    kIconTag = 130,
    kIconBrowseOutput = 139,
    kIconBrowseInput = 140,
};
