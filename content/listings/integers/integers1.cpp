// Finds the sum of all the numbers entered by the user.
// After each number the user is asked whether to go on;
// answering n ends the input and the sum is shown.

#include <iostream.h>

void main()
{
	int number;             // the number just entered
	int sum = 0;            // the running total starts at zero
	char answer = 'y';      // controls the loop: it runs while answer is 'y'

	while (answer == 'y')
	{
		cout << "Enter a number" << endl;
		cin >> number;

		sum += number;      // same as sum=sum+number;

		cout << "Continue? (y/n)" << endl;
		cin >> answer;
	}

	cout << endl;
	cout << "The sum of all numbers entered is " << sum << endl;
}
