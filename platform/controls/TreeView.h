// The tree view ("SysTreeView32"): items under items, expanded and
// collapsed, one of them selected, with check boxes as state images.
// Item handles are never given out again once their item is deleted.
#pragma once

#include <cstdint>

#include "platform/controls/ImageList.h"
#include "platform/controls/ListView.h"

namespace platform {

// Defines the vocabulary between a program and a tree view. The program sends TVM_ messages, often
// with a pointer to one of the structures below, whose mask tells which fields take part. The tree
// answers its parent with TVN_ codes, carried in structures that begin with an NMHDR. Items are
// named by opaque handles throughout, and a few reserved handle values stand for the root and for
// insert places.
inline constexpr const char* WC_TREEVIEWA = "SysTreeView32";

// An empty type that exists to give item handles a pointer type of their own, which the compiler
// will not mix with other pointers.
struct TreeItemTag {};
using HTREEITEM = TreeItemTag*;

// Reserved handles made from small negative numbers, which puts them at the far end of the address
// range. They are const and not constexpr because reinterpret_cast is not allowed in a constant
// expression.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;

constexpr WPARAM TVGN_ROOT = 0x0;
constexpr WPARAM TVGN_NEXT = 0x1;
constexpr WPARAM TVGN_PREVIOUS = 0x2;
constexpr WPARAM TVGN_PARENT = 0x3;
constexpr WPARAM TVGN_CHILD = 0x4;
constexpr WPARAM TVGN_FIRSTVISIBLE = 0x5;
constexpr WPARAM TVGN_NEXTVISIBLE = 0x6;
constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x7;
constexpr WPARAM TVGN_DROPHILITE = 0x8;
constexpr WPARAM TVGN_CARET = 0x9;
constexpr WPARAM TVGN_LASTVISIBLE = 0xA;

constexpr WPARAM TVE_COLLAPSE = 0x1;
constexpr WPARAM TVE_EXPAND = 0x2;
// Toggle has the bits of both collapse and expand, so these codes have to be compared as whole
// values and not tested bit by bit.
constexpr WPARAM TVE_TOGGLE = 0x3;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
// Four bits holding a one-based state image number: 0x2000 means the second image, and 0 means
// none.
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// A label, image or state image hit counts as on the item; the indent, the button and the space to
// the right do not.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// Notification codes are negative numbers kept as unsigned: TVN_SELCHANGEDA is -402, or
// 0xFFFFFE6E.
constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
constexpr UINT TVN_DELETEITEMA = TVN_FIRST - 9;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;

// What caused a selection change, passed in the action field of NMTREEVIEWA.
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    // Tells which bits of state are meant; the other bits are left alone when setting and come
    // back as 0 when asked for.
    UINT stateMask;
    char* pszText;
    // The size of the caller's buffer, with the closing null character counted in.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

struct NMTREEVIEWA {
    // The header has to stay first, because the parent receives a pointer to it and casts that to
    // the whole structure.
    NMHDR hdr;
    // A TVC_ cause for selection notices, but a TVE_ code for expanding and collapsing.
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

}  // namespace platform
