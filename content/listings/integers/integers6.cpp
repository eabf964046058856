/*
	Reads two numbers a and b and checks whether their
	product is greater than double the first number.
*/

#include<iostream.h>

void main()
{
	int a, b;

	cout << "Enter a and b (e.g. 5 12): ";
	cin >> a >> b;      // both numbers are read in one statement

	cout << endl;
	cout << "Product of 'a' and 'b': " << a*b << endl;
	cout << "Double of 'a': " << a+a << endl;

	if (a+a > a*b)
		cout << "Double is Greater" << endl;
	else if (a+a == a*b)
		cout << "Double is equal to product" << endl;
	else
		cout << "Double is not Greater" << endl;
}
