// The model engine's operations on the named text styles: the parameters of
// the type "XParaTxtStyle", one of them current. The parameters and the text
// style values belong to the layers above (OpHooks); these functions find,
// add, remove and choose styles by exact name, visit every style, and read a
// style from or write the current one to a text file holding one text-style
// object record.
#pragma once

class XObject;
class XPara;

using TxtStyleFn = void (*)(XObject* pStyle, void* pUser);

XPara* TxtStyleFind(const char* pcName);
// 1 when no style has that name.
int TxtStyleCurrentSet(const char* pcName);
// A new style from the text style's name and values; it becomes current. 0.
int TxtStyleAdd(XObject* pStyle);
void TxtStyleCurrentFill(XObject* pStyle);
// 1 when no style has that name.
int TxtStyleRemove(const char* pcName);
void TxtStyleForEach(TxtStyleFn pfn, void* pUser);
// 1 when the file holds no text style.
int TxtStyleRead(const char* pcFileName);
int TxtStyleWrite(const char* pcFileName);
int TxtStyleInit();
int TxtStyleExit();
