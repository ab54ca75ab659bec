// The control ids of KorvanelManager.exe's windows; the test driver presses and reads them by these.
#pragma once

// DialogBoxParamA finds a dialog's template by its number, so the template must carry the same one
// as IDD_TEXT or IDD_PICK here.
#define IDD_MAIN 100
#define IDD_TEXT 101
#define IDR_KEYS 102
#define IDD_PICK 103

#define IDC_START_LABEL 1001
#define IDC_START_LIST 1002
#define IDC_STOP_LABEL 1003
#define IDC_STOP_LIST 1004
#define IDC_FINDINGS_LABEL 1005
#define IDC_FINDINGS 1006
#define IDC_STATUS 1007
#define IDC_ADD_FILE 1010
#define IDC_ADD_FOLDER 1011
#define IDC_CHANGE 1012
#define IDC_REMOVE 1013
#define IDC_PREVIEW_START 1014
#define IDC_PREVIEW_STOP 1015
#define IDC_RUN_START 1016
#define IDC_RUN_STOP 1017
#define IDC_REFRESH 1018
#define IDC_OPEN_FOLDER 1019
#define IDC_LABEL 1020
#define IDC_CHOOSE 1021
#define IDC_FLY 1022

#define IDC_TEXT_INTRO 1101
#define IDC_TEXT 1102
#define IDC_LEAD_LABEL 1103
#define IDC_LEAD 1104

#define IDC_PICK_INTRO 1201
#define IDC_PICK_LIST 1202
#define IDC_PICK_TEXT_LABEL 1203
#define IDC_PICK_TEXT 1204
// Also the pick dialog's result: it must stay above 0, which ShowPick takes as failure, and differ
// from IDOK and IDCANCEL.
#define IDC_PICK_OTHER 1205
