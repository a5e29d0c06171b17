#pragma once
// Resource identifiers of one family-A plug-in: dialog templates, controls, strings and the
// help-topic prefix. ICEYE, COSMO-SkyMed and Capella use the Standard() block; a plug-in with
// a block of its own fills a copy. The strings are looked up through the resource chain while
// the plug-in's module is the current resource module.
struct FrontEndIds {
    // dialogs
    int sheet = 27700;
    int tablePage = 27701;
    int mainPage = 27802;
    int outputPage = 27803;
    int treePage = 27804;
    int productBitmap = 27805;
    // controls
    int outputList = 27815;
    int spinX = 27816;
    int spinY = 27817;
    int tree = 27819;
    int spinWidth = 27820;
    int spinHeight = 27821;
    int fileName = 27822;
    int tab = 27823;
    int pageArea = 27824;
    int grid = 27825;
    int editX = 27826;
    int editY = 27827;
    int editWidth = 27828;
    int editHeight = 27829;
    int subsetCheck = 27830;
    int preview = 27831;
    // strings
    int strFormats = 27807;  // name and extension lines, in pairs
    int strMainTitle = 27808;
    int strTableTitle = 27809;
    int strTreeTitle = 27810;
    int strParameter = 27811;
    int strValue = 27812;
    int strOutputTitle = 27813;
    int strLanguage = 27814;  // "Eng" or "Rus"
    // help topics are "<prefix>MainTab.htm", "<prefix>FormatTableTab.htm",
    // "<prefix>OutputTab.htm" and "<prefix>" + treeTopic for tabs 0 to 3
    const char* helpPrefix = "ICEYE_";
    const char* treeTopic = "XMLTreeTab.htm";

    static const FrontEndIds& Standard() {
        static const FrontEndIds ids;
        return ids;
    }
    // The Standard() block with help topics of its own.
    static FrontEndIds StandardWithHelp(const char* prefix,
                                        const char* treeTopic = "XMLTreeTab.htm") {
        FrontEndIds ids;
        ids.helpPrefix = prefix;
        ids.treeTopic = treeTopic;
        return ids;
    }
};
