// The program that the layer checks link each library into; it never runs.
int main()
{
    return 0;
}
