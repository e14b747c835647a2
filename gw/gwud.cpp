/*
 * Defines GwUD's virtual destructor out of line, which gives the class's vtable one home.
 */
#include "gw/gwud.h"

GwUD::~GwUD() = default;
