// Copy and paste of programs and hardware items through the clipboard in the tool's own form:
// "%KORVAN%", LF, the kind number, LF, the object's text; stored under the private format 0x80 only.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class OZWAManager
{
public:
    explicit OZWAManager(GwCore* owner) : m_owner(owner) {}
    virtual ~OZWAManager() = default;
    virtual int TypeFromCode(int kind) = 0;
    virtual int CodeFromType(int type) = 0;

    int Copy(int type, GwString text);
    int Paste(int* type, GwString& text);
    int Parse(GwString block, int* type, GwString& text);

    static constexpr unsigned kFormat = 0x80;

protected:
    GwCore* m_owner;
};

class OZWATamsioManager : public OZWAManager
{
public:
    explicit OZWATamsioManager(GwCore* owner) : OZWAManager(owner) {}
    int TypeFromCode(int kind) override;
    int CodeFromType(int type) override;
};
