// The numbers of the dialog's resources and controls, for the resource script and the code.
#pragma once

#define IDS_ABOUTBOX 101
#define IDD_LINTARA_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_ABOUT 130
#define IDR_MENU 131
#define IDD_ABOUTBOX 131

#define IDC_RESULT_LIST 1000
#define IDC_FILE_NAME 1001
#define IDC_BROWSE 1002
#define IDC_GO 1003
#define IDC_MISSING_ONLY 1004

#define ID_HELP_ABOUT 32771
#define ID_FILE_EXIT 32772
