/*
	Converts a temperature to or from farenheit and celsius.
	The user enters the temperature and then chooses:
	c  - the temperature is in farenheit, convert it to celsius
	f  - the temperature is in celsius, convert it to farenheit
*/

#include<iostream.h>

void main()
{
	double temperature;     // the temperature entered
	double f, c;            // farenheit and celsius
	char choice;            // the user's choice, c or f

	cout << "Enter the temperature ";
	cin >> temperature;
	cout << "Convert to farenheit or celsius? (c,f) ";
	cin >> choice;
	cout << endl << endl;

	if (choice == 'c')
	{
		// the temperature entered is in farenheit
		f = temperature;
		c = (f-32)*5/9;
		cout.precision(4);      // show at most 4 significant digits
		cout << "Celcius : " << c << endl;
	}
	else
	{
		// any other answer: the temperature entered is in celsius
		c = temperature;
		f = c*9/5+32;
		cout.precision(4);
		cout << "Farenheit : " << f << endl;
	}
}
