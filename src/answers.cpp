#include "answers.h"

bool read_number(std::istream& in, double& value)
{
    return static_cast<bool>(in >> value);
}

bool read_whole(std::istream& in, int& value)
{
    return static_cast<bool>(in >> value);
}

void pause(std::istream& in)
{
    in.get();
}
