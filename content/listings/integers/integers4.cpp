/*
	Displays the area and the circumference of a circle
	for the radius entered by the user.
*/

#include<iostream.h>

void main()
{
	// double holds numbers that may not be whole, like 3.14
	double pi = 3.14;
	double r;               // the radius
	double area, circumference;

	cout << "enter radius: ";
	cin >> r;

	area = pi*r*r;
	circumference = 2*pi*r;

	cout << endl << endl;
	cout << "Area :" << area << endl;
	cout << "Circumference :" << circumference << endl;
}
