// FCLSIParam: a free value that the owner of a select item keeps in it.
#pragma once

class FCLSIParam {
public:
    FCLSIParam() = default;
    virtual ~FCLSIParam() = default;

    int getParam() const { return param_; }
    void setParam(int param) { param_ = param; }

private:
    int param_ = 0;
};
